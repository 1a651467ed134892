// kvadrel: the program's window.

#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvadrel"));
    QApplication::setApplicationVersion(QStringLiteral(KVADREL_VERSION));
    kvadrel::ui::Form1 window;
    window.show();
    return QApplication::exec();
}
