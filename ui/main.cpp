// kvadrel: the program's window.

#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/window_memory.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The usage in the language of the user's messages: Russian under a Russian
// locale, English under any other.
const char *UsageText()
{
    if (QLocale::system().language() == QLocale::Russian)
        return "Использование: kvadrel [--version] [--help] [--reset] [параметры Qt] [ФАЙЛ]\n"
               "Открывает окно Kvadrel: пересчёт списков координат между системами советских\n"
               "и российских карт и WGS-84. ФАЙЛ, если он указан, открывается в левом окне.\n"
               "  --reset    забыть запомненные настройки окна (системы, форматы, папки,\n"
               "             размер окна, последние файлы) и начать как в первый раз\n"
               "  --version  показать версию программы\n"
               "  --help     показать эту справку\n"
               "Для командной строки см. kvadrel-convert(1).\n";
    return "Usage: kvadrel [--version] [--help] [--reset] [Qt options] [FILE]\n"
           "Opens the Kvadrel window: coordinate lists between the systems of Soviet and\n"
           "Russian maps and WGS-84. FILE, when given, is opened into the input pane.\n"
           "  --reset    forget the window's remembered settings (systems, notations,\n"
           "             folders, window size, recent files) and start as the first time\n"
           "  --version  print the program's version\n"
           "  --help     print this help\n"
           "For the command line, see kvadrel-convert(1).\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the window system is needed, so they work anywhere.
    bool reset = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kvadrel " KVADREL_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(UsageText(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--reset") == 0)
            reset = true;
    }
    QApplication app(argc, argv);
    kvadrel::ui::SetUpApplication(app);
    if (reset)
        kvadrel::ui::ForgetEverything();
    // Every file dialog opens where it chose last.
    kvadrel::ui::Form1 window(std::make_unique<kvadrel::ui::FolderRememberingDialogs>(
        std::make_unique<kvadrel::ui::SystemFileDialogs>()));
    window.show();
    // Qt has taken its own options out of the arguments by now.
    if (const QString file = kvadrel::ui::FileArgument(QCoreApplication::arguments()); !file.isEmpty())
        window.openFile(file);
    return QApplication::exec();
}
