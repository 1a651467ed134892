// A list of 1,000,000 points in the window: pasted into the input pane,
// converted by ">>" from 42(zone7) to WGS-84, shown in the output pane; then
// each stage of that on its own, to show where the time goes. Run by hand
// (bench/run.sh window [N]); it needs no display, and runs on one when
// QT_QPA_PLATFORM names one (xcb under Xvfb, say).
//
//   bench_window [N] [replace]   "replace" also times the input pane read
//                                with QString::replace, as it once was
//   bench_window [N] new         the window's resident memory at start, with
//                                the list converted, and after New

#include "engine/conversion.h"
#include "ui/main_window.h"
#include "ui/pane_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

using namespace kvadrel;

namespace {

struct NoQuestions final : Prompter
{
    bool askYesNo(const QString &, const QString &, const QString &) override { return true; }
    void warn(const QString &, const QString &) override {}
};

// The longest the event loop went without turning while the timer lived.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, since_.restart());
        });
        since_.start();
        timer_.start(1);
    }
    qint64 longest() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

void Row(const char *what, qint64 ms, const QString &note = {})
{
    std::printf("  %-52s %6lld ms%s%s\n", what, static_cast<long long>(ms), note.isEmpty() ? "" : "   ",
                qPrintable(note));
}

// The resident memory of this process, from /proc (MB).
double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The memory New gives back: a list pasted and converted, then New, every
// question it asks answered No.
int MemoryAfterNew(kvadrel::ui::Form1 &window, int count)
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    answer.start(5);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const double fresh = ResidentMegabytes();
    {
        QString list;
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> north(6100000, 6300000);
        std::uniform_real_distribution<double> east(7300000, 7700000);
        for (int i = 1; i <= count; ++i)
            list += QStringLiteral("P%1 %2 %3 150\n").arg(i).arg(north(rng), 0, 'f', 3).arg(east(rng), 0, 'f', 3);
        window.Txt1->setPlainText(list);
    }
    QTest::mouseClick(window.CmdStart, Qt::LeftButton);
    while (window.conversionRunning())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    const double full = ResidentMegabytes();
    window.mnuClose->trigger();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const double after = ResidentMegabytes();
    std::printf("%d points, resident memory of the window:\n", count);
    std::printf("  %-52s %8.1f MB\n", "at start", fresh);
    std::printf("  %-52s %8.1f MB\n", "with the list converted", full);
    std::printf("  %-52s %8.1f MB   (%+.1f MB from the start)\n", "after New", after, after - fresh);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const bool oldReplace = argc > 2 && std::strcmp(argv[2], "replace") == 0;
    if (argc > 2 && std::strcmp(argv[2], "new") == 0) {
        kvadrel::ui::Form1 window;
        window.show();
        window.Combo1->setCurrentIndex(10); // 42(zone7)
        window.Combo2->setCurrentIndex(13); // WGS-84
        window.Combo3->setCurrentIndex(1);
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        return MemoryAfterNew(window, count);
    }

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
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    std::printf("%d points, 42(zone7) to WGS-84, on %s\n", count, qPrintable(QGuiApplication::platformName()));
    QElapsedTimer t;
    t.start();
    window.Txt1->setPlainText(list);
    QApplication::processEvents();
    Row("pasted into the input pane", t.elapsed());

    // ">>" as a person presses it, then the event loop as the application
    // runs it, until the outcome is in the status line.
    qint64 firstShown = -1;
    qint64 longestWait = 0;
    {
        LoopWatch watch;
        t.restart();
        QTest::mouseClick(window.CmdStart, Qt::LeftButton);
        const qint64 clickReturned = t.elapsed();
        while (window.conversionRunning()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (firstShown < 0 && window.Txt2->document()->blockCount() > 1)
                firstShown = t.elapsed();
        }
        QApplication::processEvents(); // the last paint
        longestWait = std::max(watch.longest(), clickReturned);
    }
    const qint64 allShown = t.elapsed();
    Row("\">>\" to the first output shown", std::max<qint64>(firstShown, 0));
    Row("\">>\" to all the output shown", allShown, window.statusText());
    Row("the longest the window went without answering", longestWait);

    // The window answers again: scroll to the end of the output and back.
    t.restart();
    window.Txt2->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    window.Txt2->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    Row("output scrolled to its end and back", t.elapsed());
    t.restart();
    window.resize(window.width() + 100, window.height());
    QApplication::processEvents();
    Row("the window made wider, the panes with it", t.elapsed());
    t.restart();
    window.resize(window.width() - 100, window.height());
    QApplication::processEvents();
    Row("and narrower again", t.elapsed());
    t.restart();
    for (int i = 0; i < 10; ++i)
        window.repaint();
    Row("a repaint of the whole window", t.elapsed() / 10);
    const QString shown = window.Txt2->document()->toRawText();

    std::printf("each stage on its own, one after the other:\n");
    t.restart();
    const QString raw = window.Txt1->document()->toRawText();
    Row("the input pane read (toRawText)", t.elapsed());
    if (oldReplace) {
        QString replaced = raw;
        t.restart();
        replaced.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        Row("  its line ends made CR LF by QString::replace", t.elapsed());
    }
    t.restart();
    const QString input = kvadrel::ui::PaneContents(window.Txt1);
    Row("the input pane read with CR LF (PaneContents)", t.elapsed());

    NoQuestions prompter;
    t.restart();
    const ConversionResult result = RunConversion(input, window.settingsSnapshot(), prompter);
    Row("the conversion (RunConversion)", t.elapsed(), QStringLiteral("%1 points").arg(result.points));

    t.restart();
    kvadrel::ui::SetPaneText(window.Txt2, result.output);
    QApplication::processEvents();
    Row("the output pane filled whole (SetPaneText)", t.elapsed());
    const bool sameWhole = window.Txt2->document()->toRawText() == shown;

    // In pieces of 4096 lines, as a run on its own thread hands them on.
    window.Txt2->clear();
    QApplication::processEvents();
    t.restart();
    {
        kvadrel::ui::PaneAppender pane(window.Txt2);
        const QStringView output = result.output;
        qsizetype from = 0;
        for (qsizetype lines = 0, at = output.indexOf(u"\r\n"); at >= 0; at = output.indexOf(u"\r\n", at + 2)) {
            if (++lines % 4096 == 0) {
                pane.append(output.sliced(from, at - from));
                from = at;
            }
        }
        pane.append(output.sliced(from));
    }
    QApplication::processEvents();
    Row("the output pane filled in pieces (PaneAppender)", t.elapsed());
    const bool samePieces = window.Txt2->document()->toRawText() == shown;

    std::printf("the window's output is %s the conversion's, put whole and in pieces\n",
                sameWhole && samePieces ? "the same as" : "NOT the same as");
    return sameWhole && samePieces ? 0 : 1;
}
