// Long lists in the main window: converted on a thread of their own, with
// their progress in the status line, Escape to cancel, the questions in
// message boxes as ever, and the same output and status as a run the window
// waits for. The window is told to take a few hundred lines for a long list,
// so the lists stay small.

#include "modal_answerer.h"
#include "on_modal.h"
#include "system_positions.h"
#include "ui/main_window.h"
#include "ui/ozi_properties.h"
#include "ui/pane_text.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// Low enough that the 300-line lists here count as long, while a window left at its own threshold
// converts the same list before the click returns.
constexpr qint64 kShortThreshold = 10;

// How the window is set for a row, as a person sets it.
struct Setup
{
    // The constructor is not explicit, so a test can pass SetUp a bare brace list. With every
    // argument defaulted it also serves as the default constructor a test data column needs.
    Setup(int from = k63C2Position, int to = k63C2Position, int layoutFrom = 0, int layoutTo = 0,
          bool waypoints = false, QString extra = {})
        : source(from), target(to), layoutIn(layoutFrom), layoutOut(layoutTo), ozi(waypoints),
          extraLines(std::move(extra))
    {
    }
    int source;
    int target;
    int layoutIn;
    int layoutOut;
    bool ozi;
    QString extraLines; // empty: none
};

// Puts the same choices into either window, so that a waited run and a threaded one start from
// equal settings. It leaves the threshold and the input to the caller.
void SetUp(Form1 *window, const Setup &setup)
{
    window->Combo1->setCurrentIndex(setup.source);
    window->Combo2->setCurrentIndex(setup.target);
    window->Combo3->setCurrentIndex(setup.layoutIn);
    window->Combo4->setCurrentIndex(setup.layoutOut);
    if (setup.ozi) {
        // The handler has to be in place before the action is triggered, because the dialog comes
        // up during the trigger and needs its OK pressed for the test to go on.
        OnNextModal([](QWidget *modal) {
            auto *ozi = qobject_cast<FmOzi *>(modal);
            QVERIFY(ozi);
            QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
        });
        window->fOzi->trigger();
    }
    if (!setup.extraLines.isEmpty()) {
        window->mnu_ctr_count->trigger();
        window->txtCount->setText(setup.extraLines);
    }
}

// `count` points of zone 7 near Moscow, one a line, named when `named`;
// every `blankEvery`th line blank, and line `badLine` not a number.
QStringList PointLines(int count, bool named = true, int blankEvery = 0, int badLine = 0)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        if (blankEvery > 0 && i % blankEvery == 0) {
            lines << QString();
            continue;
        }
        const QString x = i == badLine ? QStringLiteral("1-2") : QString::number(6100000 + i * 517.125, 'f', 3);
        const QString y = QString::number(7300000 + i * 1234.5, 'f', 3);
        // The two-argument arg() fills %2 and %3 in one go, after %1 has been replaced, which
        // leaves %4 for the height.
        lines << (named ? QStringLiteral("P%1 %2 %3 %4").arg(i).arg(x, y).arg(100 + i % 50)
                        : QStringLiteral("%1 %2").arg(x, y));
    }
    return lines;
}

// Waiting this way keeps the event loop turning, which the run needs to hand its output to the
// pane. A run that was not started passes at once, so callers check conversionRunning() after the
// click. False means it was still going after 20 seconds.
bool WaitForTheRun(Form1 *window)
{
    return QTest::qWaitFor([window] { return !window->conversionRunning(); }, 20000);
}

// Turns the event loop, a turn at a time, until the output pane shows
// something: the run's first piece of output.
bool FirstOutputShown(Form1 *window)
{
    QDeadlineTimer deadline(20000);
    // One turn between looks at the pane matters to the cancelling tests: QTest::qWaitFor may
    // handle many events before it tests its condition again, and the run could get much further,
    // or end, in that time.
    while (window->Txt2->document()->isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // one turn
    return !window->Txt2->document()->isEmpty();
}

// Shortcuts go to the active window, so the tests that press F5, Escape or the editing keys call
// this first. False means the window system did not activate it in time.
bool ActivateWindow(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

// Found by object name, so renaming the bar in the window makes this null.
QProgressBar *Progress(Form1 *window) { return window->findChild<QProgressBar *>(QStringLiteral("progress")); }

// What the window shows after a run.
struct Shown
{
    QString output; // the output pane's own text, line breaks as U+2029
    QString status;
    int inputLine = 0; // where the input pane's cursor is
};

Shown ShownBy(Form1 *window)
{
    // The raw text is used because toPlainText() turns no-break spaces into plain ones and would
    // hide such a difference between two runs.
    return {window->Txt2->document()->toRawText(), window->statusText(), window->Txt1->textCursor().blockNumber()};
}

// The commands that must wait while a run goes on, and the panes.
bool Locked(Form1 *window)
{
    // True when the whole set is locked. One control left enabled makes it false.
    return !window->CmdStart->isEnabled() && !window->Combo1->isEnabled() && !window->Combo4->isEnabled()
        && !window->tbOpen->isEnabled() && !window->mnuOpen->isEnabled() && !window->mnuClose->isEnabled()
        && !window->mnuSvRez->isEnabled() && !window->mnuF->menuAction()->isEnabled()
        && !window->mnuTools->menuAction()->isEnabled() && window->Txt1->isReadOnly() && window->Txt2->isReadOnly();
}

// Spelled out rather than written as !Locked(), which would already hold with a single control
// released and the others still disabled.
bool Unlocked(Form1 *window)
{
    return window->CmdStart->isEnabled() && window->Combo1->isEnabled() && window->Combo4->isEnabled()
        && window->tbOpen->isEnabled() && window->mnuOpen->isEnabled() && window->mnuClose->isEnabled()
        && window->mnuSvRez->isEnabled() && window->mnuF->menuAction()->isEnabled()
        && window->mnuTools->menuAction()->isEnabled() && !window->Txt1->isReadOnly() && !window->Txt2->isReadOnly();
}

} // namespace

// Lets a Setup travel through a test data column and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestLongRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well as each test, so no row sees
    // the panes, settings or threshold of the one before.
    void init();
    void cleanup();

    void piecesGiveTheWholeText_data();
    void piecesGiveTheWholeText();
    void sameAsAWaitedRun_data();
    void sameAsAWaitedRun();
    void progressShowsAndGoes();
    void escapeCancelsKeepingTheOutput();
    void questionsDuringARun_data();
    void questionsDuringARun();
    void usableAfterARun_data();
    void usableAfterARun();
    void closingEndsTheRun();

private:
    // Owned by the test object from init() to cleanup(). A test that deletes it must set it to
    // null, or cleanup() would delete it twice.
    Form1 *window = nullptr;
};

void TestLongRuns::init()
{
    QLocale::setDefault(QLocale::c()); // "." as the decimal separator
    window = new Form1;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestLongRuns::cleanup()
{
    delete window;
    window = nullptr;
}

void TestLongRuns::piecesGiveTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    // Cuts are offsets into the whole text, in rising order, not piece lengths. What follows the
    // last one is a final piece, possibly empty.
    QTest::addColumn<QList<int>>("cuts"); // where the pieces end

    // The pieces are "P1 1 2", "\r\nP2 3 4", "\r\n" and "\r\nP4": each cut falls just before a
    // line break, so no pair is split.
    QTest::newRow("whole lines") << QStringLiteral("P1 1 2\r\nP2 3 4\r\n\r\nP4") << QList<int>{6, 14, 16};
    // The pieces are "a\r", "\nb\r" and "\nc". What a CR at the end of a piece means depends on
    // the next piece, and a split pair must still make one line break.
    QTest::newRow("CR LF cut in two") << QStringLiteral("a\r\nb\r\nc") << QList<int>{2, 5};
    QTest::newRow("a lone CR, then CR LF") << QStringLiteral("a\r\r\nb") << QList<int>{2};
    QTest::newRow("CR CR | LF") << QStringLiteral("a\r\r\nb") << QList<int>{3};
    QTest::newRow("CR | CR | LF") << QStringLiteral("a\r\r\nb") << QList<int>{2, 3};
    QTest::newRow("three CRs | LF") << QStringLiteral("a\r\r\r\nb") << QList<int>{4};
    // An empty piece arrives between the CR and its LF. It must not be taken as proof that the CR
    // stands alone.
    QTest::newRow("empty pieces") << QStringLiteral("a\r\nb") << QList<int>{0, 0, 2, 2, 4, 4};
    QTest::newRow("ends with a CR, cut before it") << QStringLiteral("a\r") << QList<int>{1};
    // Only an empty piece follows the CR, so no later text settles whether it belongs to a pair.
    QTest::newRow("ends with a CR, cut after it") << QStringLiteral("a\r") << QList<int>{2};
    QTest::newRow("ends with CR LF, cut between") << QStringLiteral("a\r\n") << QList<int>{2};
    QTest::newRow("a lone LF") << QStringLiteral("a\nb\r\nc") << QList<int>{1, 2};
    QTest::newRow("empty lines only") << QStringLiteral("\r\n\r\n\r\n") << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("nothing") << QString() << QList<int>{};
}

void TestLongRuns::piecesGiveTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, cuts);
    QPlainTextEdit whole, pieces;
    SetPaneText(&whole, text);
    // Old text that must be gone afterwards, even when the new text is empty.
    pieces.setPlainText(QStringLiteral("what was there before"));
    {
        // The inner block ends the appender before anything is compared, so work left to its
        // destructor is checked too.
        PaneAppender appender(&pieces);
        qsizetype from = 0;
        for (int cut : cuts) {
            // A repeated cut gives a length of zero, which is how the empty pieces are made.
            appender.append(QStringView(text).sliced(from, cut - from));
            from = cut;
        }
        appender.append(QStringView(text).sliced(from));
    }
    QCOMPARE(pieces.document()->toRawText(), whole.document()->toRawText());
    QCOMPARE(pieces.document()->blockCount(), whole.document()->blockCount());
    // No undo step for the text put in, as after SetPaneText; edits have theirs.
    QVERIFY(!pieces.document()->isUndoAvailable());
    QVERIFY(!pieces.document()->isModified());
    // Having no undo step could also mean that undo was left switched off. This check and the
    // typed "x" rule that out.
    QVERIFY(pieces.document()->isUndoRedoEnabled());
    QTest::keyClicks(&pieces, "x");
    QVERIFY(pieces.document()->isUndoAvailable());
}

void TestLongRuns::sameAsAWaitedRun_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("status");

    QTest::newRow("named, 42(zone7) to WGS-84")
        << Setup{k42Zone7Position, kWgs84Position, 1, 1} << PointLines(300) << QStringLiteral("Пересчитано точек: 300");
    QTest::newRow("X Y, 42(zone7) to 42(zone8)")
        << Setup{k42Zone7Position, k42Zone8Position, 2, 2} << PointLines(300, false)
        << QStringLiteral("Пересчитано точек: 300");
    // The label places are called random, yet the two windows' outputs are compared character by
    // character, so the sequence has to repeat from run to run.
    QTest::newRow("to Ozi waypoints, random label places")
        << Setup{k42Zone7Position, k63C2Position, 1, 0, true} << PointLines(300)
        << QStringLiteral("Пересчитано точек: 300");
    // Every 7th of 300 lines is blank, 42 in all, which leaves 258 points: blank lines are not
    // counted.
    QTest::newRow("blank lines and two extra lines a point")
        << Setup{k42Zone7Position, kWgs84Position, 1, 1, false, QStringLiteral("2")} << PointLines(300, true, 7)
        << QStringLiteral("Пересчитано точек: 258");
    // The status counts lines from 1, and the 149 points before the bad line stay counted.
    QTest::newRow("a stop on line 150")
        << Setup{k42Zone7Position, kWgs84Position, 1, 1} << PointLines(300, true, 0, 150)
        << QStringLiteral("Строка 150: «1-2» не является числом. Пересчитано точек: 149");
}

void TestLongRuns::sameAsAWaitedRun()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, input);
    QFETCH(QString, status);

    // The window waits for a list this short.
    Form1 waited;
    waited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&waited));
    SetUp(&waited, setup);
    waited.Txt1->setPlainText(input.join(u'\n'));
    QTest::mouseClick(waited.CmdStart, Qt::LeftButton);
    QVERIFY(!waited.conversionRunning());
    const Shown expected = ShownBy(&waited);
    // The reference run is held to the literal status first, so two runs that are wrong in the
    // same way do not pass.
    QCOMPARE(expected.status, status);

    // Here it is a long one.
    SetUp(window, setup);
    window->setBackgroundThreshold(kShortThreshold);
    window->Txt1->setPlainText(input.join(u'\n'));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    // Proves the threaded path was taken. Without it a window that simply waited would pass the
    // comparisons below.
    QVERIFY(window->conversionRunning());
    QVERIFY(WaitForTheRun(window));
    const Shown shown = ShownBy(window);
    QCOMPARE(shown.output, expected.output);
    QCOMPARE(shown.status, expected.status);
    QCOMPARE(shown.inputLine, expected.inputLine);
    QCOMPARE(window->Txt2->toPlainText(), waited.Txt2->toPlainText());
}

void TestLongRuns::progressShowsAndGoes()
{
    QVERIFY(ActivateWindow(window));
    SetUp(window, {k42Zone7Position, kWgs84Position, 1, 1});
    window->setBackgroundThreshold(kShortThreshold);
    window->Txt1->setPlainText(PointLines(300).join(u'\n'));
    QProgressBar *progress = Progress(window);
    QVERIFY(progress);
    QVERIFY(!progress->isVisible());

    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(window->conversionRunning());
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 300);
    // Read right after the click, before the test lets the event loop turn, so no progress has
    // been reported yet.
    QCOMPARE(progress->text(), "0 из 300");
    QCOMPARE(window->statusText(), "Идёт пересчёт. Esc — прервать");
    QVERIFY(Locked(window));
    // F5 does not start another run meanwhile.
    QTest::keyClick(window->Txt1, Qt::Key_F5);
    QVERIFY(window->conversionRunning());
    // The text of the bar fits it, at any scale.
    QVERIFY(progress->width() >= progress->fontMetrics().horizontalAdvance(QStringLiteral("300 из 300")));

    QVERIFY(WaitForTheRun(window));
    QVERIFY(!progress->isVisible());
    // The hidden bar keeps its last value, which shows that progress was reported to the very end.
    QCOMPARE(progress->value(), 300);
    QCOMPARE(window->statusText(), "Пересчитано точек: 300");
    QVERIFY(Unlocked(window));
}

void TestLongRuns::escapeCancelsKeepingTheOutput()
{
    QVERIFY(ActivateWindow(window));
    SetUp(window, {k42Zone7Position, kWgs84Position, 1, 1});
    window->Txt1->setPlainText(PointLines(300).join(u'\n'));
    // The whole list, the window waiting.
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QStringList whole = window->Txt2->toPlainText().split(u'\n');
    // One output line per input line, so the index into this list can be worked out from the line
    // number in the status.
    QCOMPARE(whole.size(), 300);

    window->setBackgroundThreshold(kShortThreshold);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(window->conversionRunning());
    // The run goes only a few pieces ahead of the pane, which takes one a
    // turn of the event loop: with the first in the pane, it cannot have
    // ended yet.
    QVERIFY(FirstOutputShown(window));
    QVERIFY(window->conversionRunning());
    // Sent to the window itself, so cancelling does not depend on which pane has the focus.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(WaitForTheRun(window));

    static const QRegularExpression said(QStringLiteral("^Прервано на строке (\\d+)\\. Пересчитано точек: (\\d+)$"));
    const QRegularExpressionMatch match = said.match(window->statusText());
    QVERIFY2(match.hasMatch(), qPrintable(window->statusText()));
    const int line = match.captured(1).toInt();
    const int points = match.captured(2).toInt();
    QVERIFY2(line > 1 && line < 300, qPrintable(window->statusText()));
    QCOMPARE(points, line - 1);
    // What it wrote stays: the lines before the one it stopped at.
    QCOMPARE(window->Txt2->toPlainText(), whole.mid(0, line - 1).join(u'\n'));
    QCOMPARE(window->Txt1->textCursor().blockNumber(), line - 1);
    QVERIFY(Unlocked(window));
    QVERIFY(!Progress(window)->isVisible());

    // Escape without a run does nothing.
    const QString before = window->statusText();
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(window->statusText(), before);
}

void TestLongRuns::questionsDuringARun_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("status");

    const QString wrongSystem = QStringLiteral("Ошибка в выборе исходной системы координат.\nНадо 63(C4).\nПродолжить вычисления?");
    // The first line raises the question and Yes carries on: both points are written, and 4250000
    // comes out as 2250000.000.
    QTest::newRow("a question answered Yes")
        << Setup{} << QStringLiteral("6543210 4250000\n6543211 2250000") << QMessageBox::Yes
        << QStringLiteral("Внимание!") << wrongSystem << QMessageBox::NoIcon
        << QStringLiteral("6543210.000\t2250000.000 \t0.000 \n6543211.000\t2250000.000 \t0.000 ")
        << QStringLiteral("Пересчитано точек: 2");
    QTest::newRow("a question answered No")
        << Setup{} << QStringLiteral("6543210 4250000\n6543211 2250000") << QMessageBox::No
        << QStringLiteral("Внимание!") << wrongSystem << QMessageBox::NoIcon << QString()
        << QStringLiteral("Строка 1: ответ «Нет» на вопрос: Ошибка в выборе исходной системы координат. "
                          "Надо 63(C4). Пересчитано точек: 0");
    // The second line has 60 in the minutes place. The first line's result stays, with its line
    // break. The empty status stands for whatever the waiting window shows.
    QTest::newRow("a warning")
        << Setup{kKrassovskyPosition, kKrassovskyPosition} << QStringLiteral("55 45 0 37 30 0\n55 60 0 37 30 0")
        << QMessageBox::Ok
        << QStringLiteral("Ай-ай-ай") << QStringLiteral("Встречено недопустимое значение") << QMessageBox::Warning
        << QStringLiteral("55°45'00.00000\t37°30'00.00000\t0.000 \n") << QString();
}

void TestLongRuns::questionsDuringARun()
{
    QFETCH(Setup, setup);
    QFETCH(QString, input);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, output);
    QFETCH(QString, status);

    // The window waits for a list this short.
    Form1 waited;
    waited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&waited));
    SetUp(&waited, setup);
    waited.Txt1->setPlainText(input);
    {
        // Made before the click, which does not return until the box is answered, and gone before
        // the second window gets its own answerer.
        ModalAnswerer answerer({answer});
        QTest::mouseClick(waited.CmdStart, Qt::LeftButton);
        QCOMPARE(answerer.shown.size(), 1);
    }
    if (status.isEmpty())
        status = waited.statusText();

    // Here the same two lines make a long list.
    SetUp(window, setup);
    // Two lines are over a threshold of 1. With kShortThreshold the window would wait for them.
    window->setBackgroundThreshold(1);
    window->Txt1->setPlainText(input);
    // Lives to the end of the test, because here the box appears while the event loop turns in
    // WaitForTheRun, after the click has returned.
    ModalAnswerer answerer({answer});
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(window->conversionRunning());
    QVERIFY(WaitForTheRun(window));
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, title);
    QCOMPARE(answerer.shown[0].text, text);
    QCOMPARE(answerer.shown[0].icon, icon);
    QCOMPARE(window->Txt2->toPlainText(), output);
    QCOMPARE(window->Txt2->toPlainText(), waited.Txt2->toPlainText());
    QCOMPARE(window->statusText(), status);
    QCOMPARE(window->statusText(), waited.statusText());
}

void TestLongRuns::usableAfterARun_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("a run to the end") << false;
    QTest::newRow("a cancelled run") << true;
}

void TestLongRuns::usableAfterARun()
{
    QFETCH(bool, cancelled);
    QVERIFY(ActivateWindow(window));
    SetUp(window, {k42Zone7Position, kWgs84Position, 1, 1});
    window->setBackgroundThreshold(kShortThreshold);
    window->Txt1->setPlainText(PointLines(300).join(u'\n'));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    if (cancelled) {
        // Cancelling after the first piece leaves some output to copy and edit below.
        QVERIFY(FirstOutputShown(window));
        QTest::keyClick(window, Qt::Key_Escape);
    }
    QVERIFY(WaitForTheRun(window));
    QVERIFY(Unlocked(window));
    QCOMPARE(window->statusText().startsWith(u"Прервано"), cancelled);

    // The output can be copied whole, edited, and the edit undone.
    const QString output = window->Txt2->toPlainText();
    // Cleared first, so text left from an earlier row cannot pass for a working copy.
    QGuiApplication::clipboard()->clear();
    window->Txt2->setFocus();
    QTest::keyClick(window->Txt2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->Txt2, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), output);
    QTest::keyClick(window->Txt2, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(window->Txt2, "!");
    QCOMPARE(window->Txt2->toPlainText(), output + u'!');
    QTest::keyClick(window->Txt2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->Txt2->toPlainText(), output);
    // The typed "!" was the one step to undo. Another step here would let the user undo the run's
    // own output.
    QVERIFY(!window->Txt2->document()->isUndoAvailable());

    // The settings change, and a short list is converted at once.
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    // Back to the window's own threshold, so that the single line is converted before the key
    // press returns.
    window->setBackgroundThreshold(Form1::kBackgroundThreshold);
    window->Txt1->setFocus();
    window->Txt1->setPlainText(QStringLiteral("P1 6181234.567 7412345.678 150"));
    QTest::keyClick(window->Txt1, Qt::Key_F5);
    QVERIFY(!window->conversionRunning());
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    // One block shows that the earlier output was replaced, not added to.
    QCOMPARE(window->Txt2->document()->blockCount(), 1);

    // And a long one again.
    window->setBackgroundThreshold(kShortThreshold);
    window->Txt1->setPlainText(PointLines(300).join(u'\n'));
    QTest::keyClick(window->Txt1, Qt::Key_F5);
    QVERIFY(window->conversionRunning());
    QVERIFY(WaitForTheRun(window));
    QCOMPARE(window->statusText(), "Пересчитано точек: 300");
    QCOMPARE(window->Txt2->document()->blockCount(), 300);
}

void TestLongRuns::closingEndsTheRun()
{
    SetUp(window, {k42Zone7Position, kWgs84Position, 1, 1});
    window->setBackgroundThreshold(kShortThreshold);
    // Ten times the usual length, so the run is still well short of its end when the window goes.
    window->Txt1->setPlainText(PointLines(3000).join(u'\n'));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(window->conversionRunning());
    // The run waits for its pane; closing the window must not wait for it in turn.
    delete window;
    // Keeps cleanup() from deleting the window again.
    window = nullptr;
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestLongRuns)
#include "tst_long_runs.moc"
