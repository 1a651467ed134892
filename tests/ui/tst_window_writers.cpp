// The writers the window chooses: the waypoint file of its Ozi properties,
// whose random label placements go on from run to run, in the window and in
// the background alike.

#include "engine/conversion.h"
#include "formats/point_writers.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "ui/main_window.h"
#include "ui/ozi_properties.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// Twice the background threshold that the test sets, so that row's input lies above it.
constexpr int kPoints = 200;

// Gives "P0 55.3 37.3 150" to "P199 55.3 37.3 150". The last line end is chopped so that no empty
// line follows the points.
QString Input()
{
    QString input;
    for (int i = 0; i < kPoints; ++i)
        input += QStringLiteral("P%1 55.3 37.3 150\n").arg(i);
    input.chop(1);
    return input;
}

// What the engine writes for the window's settings from `carry` on, with
// the line ends of the pane.
ConversionResult EngineRun(ConversionSettings settings, const WriterCarry &carry)
{
    // `settings` is a copy, so the caller's snapshot keeps its own carry and can serve every run.
    settings.carry = carry;
    ScriptedPrompter prompter;
    ConversionResult r = RunConversion(QString(Input()).replace(u'\n', QStringLiteral("\r\n")), settings, prompter);
    r.output.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return r;
}

} // namespace

class TestWindowWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void randomPlacementsGoOn_data();
    void randomPlacementsGoOn();

private:
    Form1 *window = nullptr;
    QTemporaryDir dir;
    QString startDir;
};

void TestWindowWriters::init()
{
    // Makes "." the decimal separator that the input's "55.3" relies on.
    QLocale::setDefault(QLocale::c());
    startDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The folder is shared by both rows, so a file left by the first must not reach the second.
    QFile::remove(dir.filePath("Spr.pth"));
    window = new Form1(std::make_unique<ScriptedDialogs>());
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestWindowWriters::cleanup()
{
    delete window;
    // Leaves the temporary folder before QTemporaryDir removes it.
    QDir::setCurrent(startDir);
}

void TestWindowWriters::randomPlacementsGoOn_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("in the window") << false;
    QTest::newRow("in the background") << true;
}

void TestWindowWriters::randomPlacementsGoOn()
{
    QFETCH(bool, background);
    // Set before the trigger below, which opens the modal dialog that this handler fills in and
    // closes.
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->Combo1->setCurrentIndex(int(LabelMode::Random));
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    window->Combo1->setCurrentIndex(kWgs84Position);
    window->Combo5->setCurrentIndex(1);
    window->mnugms1->trigger();
    if (background)
        window->setBackgroundThreshold(kPoints / 2);
    window->Txt1->setPlainText(Input());
    const ConversionSettings settings = window->settingsSnapshot();
    QCOMPARE(WaypointsOf(settings).placement, int(LabelMode::Random));

    // Each run goes on from where the one before it ended.
    WriterCarry carry;
    QStringList outputs;
    for (int run = 0; run < 3; ++run) {
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        // In the background the click returns before the result is there, so the pane is read only
        // once the conversion has ended.
        QVERIFY(QTest::qWaitFor([this] { return !window->conversionRunning(); }, 20000));
        const ConversionResult expected = EngineRun(settings, carry);
        QCOMPARE(window->Txt2->toPlainText(), expected.output);
        QVERIFY(expected.output.startsWith(u"OziExplorer Waypoint File"));
        // The input is the same each time, so placements that started over would repeat an earlier
        // output.
        QVERIFY(!outputs.contains(expected.output));
        outputs.append(expected.output);
        // Hands the state this run ended in to the next expected run; the window has to keep its
        // own in step.
        carry = expected.carry;
    }
}

QTEST_MAIN(TestWindowWriters)
#include "tst_window_writers.moc"
