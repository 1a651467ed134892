// A list of 1,000,000 points in the window: pasted into the input pane,
// converted by ">>", shown in the output pane. Run by hand (bench/run.sh
// window); it needs no display.

#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <random>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;

    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> north(6100000, 6300000);
    std::uniform_real_distribution<double> east(7300000, 7700000);
    QString list;
    for (int i = 1; i <= count; ++i)
        list += QStringLiteral("P%1 %2 %3 150\n").arg(i).arg(north(rng), 0, 'f', 3).arg(east(rng), 0, 'f', 3);

    kvadrel::ui::Form1 window;
    window.show();
    window.Combo1->setCurrentIndex(10); // 42(zone7)
    window.Combo2->setCurrentIndex(13); // WGS-84
    window.Combo3->setCurrentIndex(1);
    window.Combo6->setCurrentIndex(1);

    QElapsedTimer t;
    t.start();
    window.Txt1->setPlainText(list);
    QApplication::processEvents();
    const qint64 pasted = t.restart();
    QTest::mouseClick(window.CmdStart, Qt::LeftButton);
    QApplication::processEvents();
    const qint64 converted = t.restart();
    // The window answers again: scroll to the end of the output and back.
    window.Txt2->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    window.Txt2->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    const qint64 scrolled = t.elapsed();

    std::printf("%d points: pasted in %lld ms, converted and shown in %lld ms, scrolled in %lld ms\n%s\n",
                count, static_cast<long long>(pasted), static_cast<long long>(converted),
                static_cast<long long>(scrolled), qPrintable(window.statusBar()->currentMessage()));
    return 0;
}
