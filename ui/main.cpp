// kvadrel: the program's window.

#include "ui/main_window.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before the window system is needed, so they work anywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kvadrel " KVADREL_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: kvadrel [--version] [--help] [Qt options]\n"
                        "Opens the Kvadrel window: coordinate lists between the systems of Soviet and\n"
                        "Russian maps and WGS-84. For the command line, see kvadrel-convert(1).\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvadrel"));
    QApplication::setApplicationVersion(QStringLiteral(KVADREL_VERSION));
    kvadrel::ui::Form1 window;
    window.show();
    return QApplication::exec();
}
