// kvadrel: the program's window.

#include "ui/application.h"
#include "ui/main_window.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before the window system is needed, so they work anywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kvadrel " KVADREL_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: kvadrel [--version] [--help] [Qt options] [FILE]\n"
                        "Opens the Kvadrel window: coordinate lists between the systems of Soviet and\n"
                        "Russian maps and WGS-84. FILE, when given, is opened into the input pane.\n"
                        "For the command line, see kvadrel-convert(1).\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    kvadrel::ui::SetUpApplication(app);
    kvadrel::ui::Form1 window;
    window.show();
    // Qt has taken its own options out of the arguments by now.
    if (const QString file = kvadrel::ui::FileArgument(QCoreApplication::arguments()); !file.isEmpty())
        window.openFile(file);
    return QApplication::exec();
}
