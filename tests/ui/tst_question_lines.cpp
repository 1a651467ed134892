// A question of the conversion names its input line under the question, in
// the window's message box, whether the run goes on in the window's own
// thread or on a thread of its own.

#include "system_positions.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// What a message box showed, its informative text included.
struct Shown
{
    QString title;
    QString text;
    QString informative;
};

// Clicks the given buttons of the message boxes as they show, in order, and
// records them.
class Answerer : public QObject
{
public:
    explicit Answerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown.append({box->windowTitle(), box->text(), box->informativeText()});
            const QMessageBox::StandardButton b = answers_.isEmpty() ? QMessageBox::No : answers_.takeFirst();
            if (QAbstractButton *button = box->button(b))
                button->click();
            else
                box->reject();
        });
        timer_.start(5);
    }

    QList<Shown> shown;

private:
    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

} // namespace

class TestQuestionLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void questionNamesItsLine_data();
    void questionNamesItsLine();

private:
    Form1 *window = nullptr;
};

void TestQuestionLines::init()
{
    QLocale::setDefault(QLocale::c());
    window = new Form1;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestQuestionLines::cleanup()
{
    delete window;
    window = nullptr;
}

void TestQuestionLines::questionNamesItsLine_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("in the window's thread") << false;
    QTest::newRow("on a thread of its own") << true;
}

// Before, the box showed the question only, with no hint of the line.
void TestQuestionLines::questionNamesItsLine()
{
    QFETCH(bool, background);
    window->Combo1->setCurrentIndex(k42Zone8Position);
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->Combo3->setCurrentIndex(1); // " Name; X;Y;H"
    if (background)
        window->setBackgroundThreshold(1);
    QStringList lines;
    for (int i = 1; i <= 21; ++i)
        lines << QStringLiteral("P%1 6181234.567 8412345.678 150").arg(i);
    lines << "Чужая_зона 6181234.567 7412345.678 150"
          << "Чужая_зона_с_длинным_именем 6181234.567 7412345.678 150";
    window->Txt1->setPlainText(lines.join(u'\n'));

    {
        Answerer answerer({QMessageBox::Yes});
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window->conversionRunning(); }, 20000));
        // One question: a Yes holds for the rest of the run.
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].title, "Внимание!");
        QCOMPARE(answerer.shown[0].text, "Ошибка в выборе исходной системы координат.\n"
                                         "В Y указана зона 7, у выбранной системы — зона 8.\n"
                                         "Продолжить вычисления?");
        QCOMPARE(answerer.shown[0].informative, "Строка 22: «Чужая_зона 6181234.567 7412345.678 150»");
        QCOMPARE(window->Txt2->toPlainText().count(u'\n'), 22);
    }

    // A No to the same question on the longer line, cut at 40 characters.
    window->Txt1->setPlainText(lines.mid(22).join(u'\n'));
    Answerer no({QMessageBox::No});
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !window->conversionRunning(); }, 20000));
    QCOMPARE(no.shown.size(), 1);
    QCOMPARE(no.shown[0].informative, "Строка 1: «Чужая_зона_с_длинным_именем 6181234.567 …»");
    QCOMPARE(window->Txt2->toPlainText(), QString());
}

QTEST_MAIN(TestQuestionLines)
#include "tst_question_lines.moc"
