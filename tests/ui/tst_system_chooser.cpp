// "Другие системы…" of the system lists: the chooser of every system, the
// systems chosen through it and remembered between runs, conversions and
// tasks with them, and GOST 32453-2017's sets in the parameter window and
// the status line; driven as a person would.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "engine/conversion.h"
#include "engine/tasks.h"
#include "formats/point_writers.h"
#include "text/numbers.h"
#include "ui/main_window.h"
#include "ui/new_system_dialog.h"
#include "ui/parameter_windows.h"
#include "ui/sketch_window.h"
#include "ui/system_chooser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

const QString kOther = QStringLiteral("Другие системы…");

// The position of a system by its name, as the command line finds it.
int Position(const QString &name)
{
    const std::optional<int> p = FindSystem(name, {});
    return p ? *p : -1;
}

QStringList Names(const QList<int> &positions)
{
    QStringList names;
    for (const int p : positions)
        names << SystemItemText(p, {}).trimmed();
    return names;
}

// The items a system list shows after "Другие системы…".
QStringList RecentItems(const QComboBox *list)
{
    QStringList items;
    for (int i = list->findText(kOther) + 1; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Types `text` key by key into `w`, Cyrillic letters and "°" too.
void Type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Chooses "Другие системы…" in the open list with the keyboard, as a person
// would, while `act` deals with the chooser.
void OpenChooser(QComboBox *list, std::function<void(SystemChooser *)> act)
{
    OnNextModal([act = std::move(act)](QWidget *modal) {
        auto *chooser = qobject_cast<SystemChooser *>(modal);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), "Другие системы координат");
        // The offscreen platform activates a window a little later.
        QVERIFY(QTest::qWaitFor([chooser] { return chooser->isActiveWindow(); }));
        QVERIFY(chooser->filter->hasFocus());
        act(chooser);
    });
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(list->findText(kOther), 0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!QApplication::activeModalWidget());
}

// Types into the chooser's filter and chooses with Enter.
void Choose(QComboBox *list, const QString &typed)
{
    OpenChooser(list, [typed](SystemChooser *chooser) {
        Type(chooser->filter, typed);
        QTest::keyClick(chooser->filter, Qt::Key_Return);
    });
}

QString Local(QString text, QChar decimal) { return text.replace(u'.', decimal); }

} // namespace

class TestSystemChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void recentSystemsRule();
    void filterNarrows_data();
    void filterNarrows();
    void chooserShowsEveryCellWhole();
    void arrowKeysMoveInTheListFromTheFilter();
    void enterWithoutARowChoosesNothing();
    void escapeRestoresTheItem();
    void listItemChosenSelectsIt();
    void choosesGsk14ByTypingItsCode();
    void convertsWithSystemsOfTheCatalogue_data();
    void convertsWithSystemsOfTheCatalogue();
    void recentFiveSharedAndRemembered();
    void listKeepsItsSystemPushedOut();
    void typedNameOfACatalogueSystem_data();
    void typedNameOfACatalogueSystem();
    void layoutsAndNotationsFollowTheSystem_data();
    void layoutsAndNotationsFollowTheSystem();
    void userSystemsKeepTheirItems();
    void sheetTaskWithSystemsOfTheCatalogue();
    void waypointSaveOnlyForListItems_data();
    void waypointSaveOnlyForListItems();
    void gostSetAndTheStatusLine_data();
    void gostSetAndTheStatusLine();
    void runOnItsOwnThread();

private:
    void newWindow();

    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
};

void TestSystemChooser::newWindow()
{
    delete window;
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestSystemChooser::init()
{
    QLocale::setDefault(QLocale::c());
    // Every test starts with nothing remembered.
    QSettings(QSettings::UserScope, QCoreApplication::applicationName()).clear();
    newWindow();
}

void TestSystemChooser::cleanup()
{
    delete window;
    window = nullptr;
    QLocale::setDefault(QLocale::c());
}

void TestSystemChooser::recentSystemsRule()
{
    QList<int> recent;
    for (int p = kCatalogueFirst; p < kCatalogueFirst + 6; ++p)
        recent = WithRecentSystem(recent, p);
    QCOMPARE(recent, (QList<int>{105, 104, 103, 102, 101})); // the oldest went
    QCOMPARE(WithRecentSystem(recent, 103), (QList<int>{103, 105, 104, 102, 101})); // once, at the top
    // Remembered by name; names no longer known and the lists' own items stay out.
    QCOMPARE(RecentSystemsNamed(RecentSystemNames(recent)), recent);
    QCOMPARE(RecentSystemNames({Position("ГСК(zone14)")}), QStringList{"GSK(zone14)"});
    QCOMPARE(RecentSystemsNamed({"GSK(zone14)", "no such", "WGS-84", "GSK(zone14)"}),
             QList<int>{Position("ГСК(zone14)")});
}

void TestSystemChooser::filterNarrows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown"); // empty: checked by `count` and `part`
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("part"); // of every name shown
    const QStringList zone14{"42(zone14)", "95(zone14)", "ГСК(zone14)", "ГСК 3°(zone14)"};
    QTest::newRow("a zone number") << "14" << zone14 << 4 << QString();
    // Two digits are a zone, not a part of a code: "12" gave every 3-degree
    // zone as well (EPSG:212nn), "20" every zone of СК-95 and ГСК-2011.
    QTest::newRow("zone 12") << "12" << QStringList{"42(zone12)", "95(zone12)", "ГСК(zone12)", "ГСК 3°(zone12)"} << 4
                             << QString();
    QTest::newRow("zone 20") << "20" << QStringList{"42(zone20)", "95(zone20)", "ГСК(zone20)", "ГСК 3°(zone20)"} << 4
                             << QString();
    // The number a name starts with: the 31 zones of СК-42, and 3-degree zone 42.
    QTest::newRow("a family's number") << "42" << QStringList() << 32 << "42";
    QTest::newRow("the start of a code") << "209" << QStringList() << 29 << "ГСК(zone";
    QTest::newRow("a code") << "20914" << QStringList{"ГСК(zone14)"} << 1 << QString();
    QTest::newRow("a code as EPSG:N") << "epsg:28414" << QStringList{"42(zone14)"} << 1 << QString();
    QTest::newRow("an ASCII name") << "GSK(zone14" << QStringList{"ГСК(zone14)"} << 1 << QString();
    // ГСК-2011's latitude and longitude, 29 six-degree and 58 three-degree
    // zones and its geocentric X, Y, Z.
    QTest::newRow("a datum") << "ГСК" << QStringList() << 89 << "ГСК";
    QTest::newRow("a datum, small letters") << "гск" << QStringList() << 89 << "ГСК";
    QTest::newRow("two words") << "ГСК 3° 14" << QStringList{"ГСК 3°(zone14)"} << 1 << QString();
    QTest::newRow("a list item") << "kras" << QStringList{"BLH(Kras)"} << 1 << QString();
    QTest::newRow("nothing") << "zzz" << QStringList() << 0 << QString();
}

void TestSystemChooser::filterNarrows()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(int, count);
    QFETCH(QString, part);
    int all = 0;
    OpenChooser(window->Combo2, [&](SystemChooser *chooser) {
        all = int(chooser->shownPositions().size());
        QVERIFY(chooser->filter->hasFocus());
        Type(chooser->filter, typed);
        const QStringList names = Names(chooser->shownPositions());
        if (!shown.isEmpty())
            QCOMPARE(names, shown);
        QCOMPARE(names.size(), count);
        for (const QString &name : names)
            QVERIFY2(name.contains(part), qPrintable(name));
        // The first row left is current.
        QCOMPARE(chooser->currentPosition(), count ? chooser->shownPositions().first() : -1);
        QTest::keyClick(chooser->filter, Qt::Key_Escape);
    });
    // Every system: the lists' 20 items and the catalogue.
    QCOMPARE(all, kBuiltinSystemCount + CatalogueCount());
}

void TestSystemChooser::chooserShowsEveryCellWhole()
{
    OpenChooser(window->Combo2, [](SystemChooser *chooser) {
        const QAbstractItemModel *model = chooser->list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                QVERIFY2(chooser->list->sizeHintForIndex(cell).width() <= chooser->list->columnWidth(column),
                         qPrintable(cell.data().toString()));
            }
        }
        QVERIFY(chooser->list->viewport()->width() >= chooser->list->header()->length());
        QTest::keyClick(chooser->filter, Qt::Key_Escape);
    });
}

void TestSystemChooser::arrowKeysMoveInTheListFromTheFilter()
{
    OpenChooser(window->Combo1, [](SystemChooser *chooser) {
        Type(chooser->filter, "14");
        QTest::keyClick(chooser->filter, Qt::Key_Down);
        QTest::keyClick(chooser->filter, Qt::Key_Down);
        QCOMPARE(chooser->currentPosition(), Position("ГСК(zone14)"));
        QTest::keyClick(chooser->filter, Qt::Key_Up);
        QCOMPARE(chooser->currentPosition(), Position("95(zone14)"));
        // The typing stays where it was.
        QVERIFY(chooser->filter->hasFocus());
        QCOMPARE(chooser->filter->text(), "14");
        QCOMPARE(chooser->filter->cursorPosition(), 2);
        QTest::keyClick(chooser->filter, Qt::Key_Return);
    });
    QCOMPARE(window->Combo1->currentText(), "95(zone14)");
    QCOMPARE(window->settingsSnapshot().source, Position("95(zone14)"));
}

void TestSystemChooser::enterWithoutARowChoosesNothing()
{
    window->Combo2->setCurrentIndex(k63P2Position);
    OpenChooser(window->Combo2, [](SystemChooser *chooser) {
        Type(chooser->filter, "zzz");
        QTest::keyClick(chooser->filter, Qt::Key_Return);
        QVERIFY(chooser->isVisible());
        // Another word, and Enter takes its row.
        chooser->filter->clear();
        Type(chooser->filter, "21220");
        QTest::keyClick(chooser->filter, Qt::Key_Return);
        QVERIFY(!chooser->isVisible());
    });
    QCOMPARE(window->Combo2->currentText(), "ГСК 3°(zone20)");
}

// Cancelled, the list shows the item it stood on, and nothing it set since
// it was chosen changes (the output notation chosen by hand stays).
void TestSystemChooser::escapeRestoresTheItem()
{
    window->Combo2->setCurrentIndex(k63P2Position);
    window->MinEnd->trigger();
    const ConversionSettings before = window->settingsSnapshot();
    OpenChooser(window->Combo2, [](SystemChooser *chooser) {
        Type(chooser->filter, "14");
        QTest::keyClick(chooser->filter, Qt::Key_Escape);
    });
    QCOMPARE(window->Combo2->currentIndex(), k63P2Position);
    QCOMPARE(window->Combo2->currentText(), "63 (P2)");
    QVERIFY(window->MinEnd->isChecked());
    QCOMPARE(window->settingsSnapshot().target, before.target);
    QCOMPARE(window->settingsSnapshot().xyOut, XYNotation::Short);
    QVERIFY(window->recentSystems().isEmpty());
    QCOMPARE(RecentItems(window->Combo2), QStringList());

    // The Cancel button likewise.
    OpenChooser(window->Combo2, [](SystemChooser *chooser) {
        Type(chooser->filter, "20914");
        QTest::mouseClick(chooser->buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(window->Combo2->currentText(), "63 (P2)");
    QVERIFY(window->recentSystems().isEmpty());
}

void TestSystemChooser::listItemChosenSelectsIt()
{
    Choose(window->Combo1, "wgs");
    QCOMPARE(window->Combo1->currentIndex(), kWgs84Position);
    QVERIFY(window->Combo5->isVisible());
    QVERIFY(window->recentSystems().isEmpty());
    QCOMPARE(window->Combo1->count(), kFirstUserPosition + 2); // the items and "Другие системы…"
}

// The system of Novosibirsk's surveyors today, by its code.
void TestSystemChooser::choosesGsk14ByTypingItsCode()
{
    Choose(window->Combo1, "28414");
    OpenChooser(window->Combo2, [](SystemChooser *chooser) {
        Type(chooser->filter, "20914");
        QCOMPARE(chooser->shownPositions(), QList<int>{Position("ГСК(zone14)")});
        QTest::keyClick(chooser->filter, Qt::Key_Return);
    });
    const int gsk14 = Position("ГСК(zone14)");
    QVERIFY(IsCataloguePosition(gsk14));
    QCOMPARE(SystemEpsgCode(gsk14), 20914);
    QCOMPARE(window->Combo2->currentText(), "ГСК(zone14)");
    QCOMPARE(window->positionOf(window->Combo2), gsk14);
    const ConversionSettings settings = window->settingsSnapshot();
    QCOMPARE(settings.source, Position("42(zone14)"));
    QCOMPARE(settings.target, gsk14);
    QVERIFY(window->Combo4->isVisible() && !window->Combo6->isVisible());
    QVERIFY(window->MaxEnd->isEnabled() && window->MinEnd->isEnabled() && window->MaxEnd->isChecked());
    QCOMPARE(RecentItems(window->Combo2), (QStringList{"ГСК(zone14)", "42(zone14)"}));

    // A point of Novosibirsk: what the window writes is the engine's output
    // for the systems chosen, by the sets of GOST 32453-2017.
    const QString input = QStringLiteral("P1 6097000.000 14500000.000 150");
    window->Combo3->setCurrentIndex(int(Layout::NameXYH));
    window->Combo4->setCurrentIndex(int(Layout::NameXYH));
    window->Txt1->setPlainText(input);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    ScriptedPrompter prompter;
    const ConversionResult engine = RunConversion(input, window->settingsSnapshot(), prompter);
    QCOMPARE(window->Txt2->toPlainText(), engine.output);
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
    QVERIFY(!engine.stop);
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    // PROJ's pipeline of the same steps gives 6096958.7455, 14499960.1827, 115.8667.
    QCOMPARE(window->Txt2->toPlainText(), "P1\t6096958.745\t14499960.184 \t115.867 ");
}

void TestSystemChooser::convertsWithSystemsOfTheCatalogue_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("source"); // typed into the chooser, or a list item's text
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("input");  // "." stands for the decimal separator
    QTest::addColumn<QString>("pattern"); // of the output, likewise
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const QLocale &locale : {QLocale::c(), russian}) {
        const char *where = locale == russian ? "Russian desktop" : "decimal point";
        QTest::addRow("BLH(Kras) to 42(zone14), %s", where)
            << locale << "BLH(Kras)" << "28414" << "P1 55.0 83.0 150"
            << "^P1\t609\\d{4}\\.\\d{3}\t14627\\d{3}\\.\\d{3} \t150\\.000 $";
        QTest::addRow("42(zone14) to BLH(Kras), %s", where)
            << locale << "28414" << "BLH(Kras)" << "P1 6097000.000 14500000.000 150"
            << "^P1\t54\\.99\\d{5}\t81\\.0000000\t150\\.000 $";
        // Both sides of the catalogue: a point 3° east of zone 13's meridian, 3° west of zone 14's.
        QTest::addRow("42(zone13) to 42(zone14), %s", where)
            << locale << "28413" << "28414" << "P1 6100000.000 13691000.000 150"
            << "^P1\t61\\d{5}\\.\\d{3}\t143\\d{5}\\.\\d{3} \t150\\.000 $";
    }
}

// A system of the catalogue on either side converts as the engine does, in
// the window's decimal separator.
void TestSystemChooser::convertsWithSystemsOfTheCatalogue()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, input);
    QFETCH(QString, pattern);
    QLocale::setDefault(locale);
    newWindow();
    const QChar decimal = window->NumP();
    const auto side = [](QComboBox *list, const QString &system) {
        const int item = list->findText(system);
        if (item >= 0)
            list->setCurrentIndex(item);
        else
            Choose(list, system);
    };
    side(window->Combo1, source);
    side(window->Combo2, target);
    window->mnuGGG_0->trigger();
    window->mnuGGG->trigger();
    for (QComboBox *layout : {window->Combo3, window->Combo4, window->Combo5, window->Combo6})
        layout->setCurrentIndex(int(Layout::NameXYH));
    const QString typed = Local(input, decimal);
    window->Txt1->setPlainText(typed);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    const QString output = window->Txt2->toPlainText();
    const QRegularExpression shape(pattern.replace(QStringLiteral("\\."), decimal == u'.' ? QStringLiteral("\\.") : QString(decimal)));
    QVERIFY2(shape.match(output).hasMatch(), qPrintable(output));

    ConversionSettings settings = window->settingsSnapshot();
    QVERIFY(IsCataloguePosition(settings.source) || IsCataloguePosition(settings.target));
    ScriptedPrompter prompter;
    QCOMPARE(output, RunConversion(typed, settings, prompter).output);

    // The picture shows the point.
    window->mnuSketch->trigger();
    QVERIFY(window->sketchWindow());
    QCOMPARE(window->sketchWindow()->statusText(), "Точек: 1.");
    window->sketchWindow()->close();

    // Save results writes the same conversion into a point file.
    const QString file = dir.filePath("points.csv");
    dialogs->answers << file;
    {
        ModalAnswerer answerer({QMessageBox::Ok});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 0);
    }
    QCOMPARE(window->statusText(), "Сохранено: points.csv");
    settings.writers = PointWriters(PointFileFormat::Csv);
    const QString csv = RunConversion(typed, settings, prompter).output;
    QVERIFY2(csv.contains("P1"), qPrintable(csv));
    QCOMPARE(ReadAll(file), csv.toUtf8());
}

void TestSystemChooser::recentFiveSharedAndRemembered()
{
    const QStringList codes{"28414", "20914", "21220", "7683", "4978", "20032"};
    QStringList chosen;
    for (const QString &code : codes) {
        Choose(window->Combo2, code);
        chosen.prepend(window->Combo2->currentText());
        QCOMPARE(window->positionOf(window->Combo2), *SystemOfEpsgCode(code.toInt()));
    }
    QCOMPARE(chosen.first(), "95(zone32)");
    chosen.removeLast(); // the oldest, 42(zone14), is out
    QCOMPARE(chosen, (QStringList{"95(zone32)", "XYZ(WGS-84)", "BLH(ГСК-2011)", "ГСК 3°(zone20)", "ГСК(zone14)"}));
    // Both lists show the five after "Другие системы…".
    QCOMPARE(RecentItems(window->Combo2), chosen);
    QCOMPARE(RecentItems(window->Combo1), chosen);
    QCOMPARE(window->Combo1->currentIndex(), 0);
    QCOMPARE(window->Combo2->currentText(), "95(zone32)");

    // Chosen again, one goes to the top once; chosen in the other list too.
    Choose(window->Combo1, "21220");
    chosen.move(chosen.indexOf("ГСК 3°(zone20)"), 0);
    QCOMPARE(RecentItems(window->Combo1), chosen);
    QCOMPARE(RecentItems(window->Combo2), chosen);
    QCOMPARE(window->Combo1->currentText(), "ГСК 3°(zone20)");
    QCOMPARE(window->Combo2->currentText(), "95(zone32)");
    QCOMPARE(window->settingsSnapshot().target, Position("95(zone32)"));

    // An item of the recent ones is chosen from the list itself.
    window->Combo2->setCurrentIndex(window->Combo2->findText("ГСК(zone14)"));
    QCOMPARE(window->settingsSnapshot().target, Position("ГСК(zone14)"));
    QCOMPARE(RecentItems(window->Combo2), chosen);

    // A new window, as at the next run, offers the same five; it starts at
    // the lists' first items.
    newWindow();
    QCOMPARE(RecentItems(window->Combo1), chosen);
    QCOMPARE(RecentItems(window->Combo2), chosen);
    QCOMPARE(window->Combo1->currentIndex(), 0);
    QCOMPARE(window->Combo2->currentIndex(), 0);
    QCOMPARE(window->recentSystems().size(), kRecentSystemCount);
}

// A list standing on a system that five choices in the other list pushed out
// of the recent ones still stands on it.
void TestSystemChooser::listKeepsItsSystemPushedOut()
{
    Choose(window->Combo1, "28414");
    for (const QString code : {"20914", "21220", "7683", "4978", "20032"})
        Choose(window->Combo2, code);
    QVERIFY(!window->recentSystems().contains(Position("42(zone14)")));
    QCOMPARE(window->Combo1->currentText(), "42(zone14)");
    QCOMPARE(window->settingsSnapshot().source, Position("42(zone14)"));
    QCOMPARE(RecentItems(window->Combo2).size(), kRecentSystemCount);
    QCOMPARE(RecentItems(window->Combo1).size(), kRecentSystemCount + 1);
    // Once it has moved on, the next change of the recent ones drops it.
    window->Combo1->setCurrentIndex(k42Zone7Position);
    Choose(window->Combo2, "20032");
    QCOMPARE(RecentItems(window->Combo1), RecentItems(window->Combo2));
}

void TestSystemChooser::typedNameOfACatalogueSystem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("by its name") << "ГСК(zone14)" << "ГСК(zone14)";
    QTest::newRow("by its ASCII name") << "gsk(zone14)" << "ГСК(zone14)";
    QTest::newRow("by its code") << "EPSG:28414" << "42(zone14)";
}

// Typed into the list and left, a system's name or code chooses it as the
// chooser would.
void TestSystemChooser::typedNameOfACatalogueSystem()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    window->Combo1->setFocus();
    QTRY_VERIFY(window->Combo1->hasFocus());
    window->Combo1->lineEdit()->selectAll();
    QTest::keyClick(window->Combo1, Qt::Key_Backspace);
    Type(window->Combo1, typed);
    window->Txt1->setFocus();
    QTRY_VERIFY(window->Txt1->hasFocus());
    QCOMPARE(window->Combo1->currentText(), shown);
    QCOMPARE(window->settingsSnapshot().source, Position(shown));
    QCOMPARE(RecentItems(window->Combo2), QStringList{shown});
}

void TestSystemChooser::layoutsAndNotationsFollowTheSystem_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("geodetic");
    QTest::addColumn<bool>("notations"); // short and full offered
    QTest::newRow("latitude and longitude of ГСК-2011") << "7683" << true << false;
    QTest::newRow("latitude and longitude of ПЗ-90.11") << "9475" << true << false;
    QTest::newRow("geocentric X, Y, Z") << "4978" << false << false;
    QTest::newRow("a 3-degree zone") << "21220" << false << true;
    QTest::newRow("a zone of СК-42") << "28414" << false << true;
}

void TestSystemChooser::layoutsAndNotationsFollowTheSystem()
{
    QFETCH(QString, system);
    QFETCH(bool, geodetic);
    QFETCH(bool, notations);
    const int position = *SystemOfEpsgCode(system.toInt());
    window->min1->trigger();
    Choose(window->Combo1, system);
    QCOMPARE(window->settingsSnapshot().source, position);
    QCOMPARE(window->Combo5->isVisible(), geodetic);
    QCOMPARE(window->Combo3->isVisible(), !geodetic);
    QCOMPARE(window->min1->isEnabled(), ShortAndFullIn(position));
    if (!geodetic)
        QCOMPARE(window->min1->isEnabled(), notations);
    QCOMPARE(window->Stand->isChecked(), !ShortAndFullIn(position));
    // The inverse problem is of plane coordinates.
    QCOMPARE(window->mnuOGZ->isEnabled(), notations);

    Choose(window->Combo2, system);
    QCOMPARE(window->settingsSnapshot().target, position);
    QCOMPARE(window->Combo6->isVisible(), geodetic);
    QCOMPARE(window->Combo4->isVisible(), !geodetic);
    QCOMPARE(window->MinEnd->isEnabled(), ShortAndFullOut(position));
    QCOMPARE(window->MaxEnd->isChecked(), ShortAndFullOut(position));
}

// The user systems keep positions 20 and 21: "New..." goes in before
// "Другие системы…", and a list standing on a recent system stays on it.
void TestSystemChooser::userSystemsKeepTheirItems()
{
    Choose(window->Combo1, "20914");
    const int gsk14 = Position("ГСК(zone14)");
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        d->NameMy->setText("Моя");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    for (QComboBox *list : {window->Combo1, window->Combo2}) {
        QCOMPARE(list->itemText(kFirstUserPosition), "Моя");
        QCOMPARE(list->itemText(kSecondUserPosition), "New...");
        QCOMPARE(list->itemText(kSecondUserPosition + 1), kOther);
        QCOMPARE(RecentItems(list), QStringList{"ГСК(zone14)"});
    }
    QCOMPARE(window->Combo1->currentText(), "ГСК(zone14)");
    QCOMPARE(window->settingsSnapshot().source, gsk14);
    QCOMPARE(window->settingsSnapshot().target, kFirstUserPosition);

    // The chooser offers the user system; chosen, it is selected, and its
    // dialog does not open again.
    Choose(window->Combo1, "Моя");
    QCOMPARE(window->Combo1->currentIndex(), kFirstUserPosition);
    QTest::qWait(30);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(RecentItems(window->Combo1), QStringList{"ГСК(zone14)"});

    // "New..." at 21 still defines the second.
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        d->NameMy->setText("Вторая");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(window->Combo2->findText("ГСК(zone14)"));
    window->Combo1->setCurrentIndex(kSecondUserPosition);
    QCOMPARE(window->Combo1->itemText(kSecondUserPosition), "Вторая");
    QCOMPARE(window->Combo1->currentIndex(), kSecondUserPosition);
    QCOMPARE(window->Combo2->currentText(), "ГСК(zone14)");
    QCOMPARE(window->settingsSnapshot().target, gsk14);
    QVERIFY(window->mnuMySist2->isEnabled());
}

// The sheets of points of a catalogue system, with the target list
// standing on another one, which it stands on again afterwards.
void TestSystemChooser::sheetTaskWithSystemsOfTheCatalogue()
{
    Choose(window->Combo1, "28414");
    Choose(window->Combo2, "28413");
    window->Combo3->setCurrentIndex(int(Layout::NameXYH));
    window->Combo4->setCurrentIndex(int(Layout::NameXYH));
    window->Txt1->setPlainText("P1 6097000.000 14500000.000 150");
    QAction *millionth = window->mnuTrap->findChild<QAction *>("tr1000000");
    QVERIFY(millionth);
    millionth->trigger();
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    QVERIFY(window->Txt_Trap->isVisible());
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-44\n");
    QCOMPARE(window->Combo2->currentText(), "42(zone13)");
    QCOMPARE(window->settingsSnapshot().target, Position("42(zone13)"));
    QCOMPARE(window->datumStatusText(), QString()); // СК-42 throughout
}

void TestSystemChooser::waypointSaveOnlyForListItems_data()
{
    QTest::addColumn<QString>("target"); // typed into the chooser
    QTest::addColumn<QString>("suffix"); // what Save results proposes
    QTest::newRow("a list item past zone 4") << "28405" << "wpt";
    QTest::newRow("a zone of the catalogue") << "28414" << "txt";
}

// Waypoint files are written for the lists' items only; a system of the
// catalogue (position 100 and on) is no "item past zone 4".
void TestSystemChooser::waypointSaveOnlyForListItems()
{
    QFETCH(QString, target);
    QFETCH(QString, suffix);
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QVERIFY(window->fOzi->isChecked());
    Choose(window->Combo2, target);
    QCOMPARE(window->settingsSnapshot().target, *SystemOfEpsgCode(target.toInt()));
    window->Txt2->setPlainText("results");
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->suffixes.size(), 1);
    QCOMPARE(dialogs->suffixes.first(), suffix);
    QCOMPARE(dialogs->filters.first().startsWith("OziExplorer"), suffix == "wpt");
}

void TestSystemChooser::gostSetAndTheStatusLine_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal point") << QLocale::c();
    QTest::newRow("Russian desktop, decimal comma") << QLocale(QLocale::Russian, QLocale::Russia);
}

// GOST 32453-2017 chosen in the parameter window: the list items of СК-42
// and WGS-84 take its chain, and the status line names it after every run
// that took it, whatever set is chosen.
void TestSystemChooser::gostSetAndTheStatusLine()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    newWindow();
    const QChar decimal = window->NumP();
    const QString input = QStringLiteral("6180000 7410000 150");
    const auto convert = [this](const QString &text) {
        window->Txt1->setPlainText(text);
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        return window->Txt2->toPlainText();
    };
    const auto chooseSet = [this, decimal](int index, bool expectGostNumbers) {
        OnNextModal([index, expectGostNumbers, decimal](QWidget *modal) {
            auto *p = qobject_cast<Param7 *>(modal);
            QVERIFY(p);
            QCOMPARE(p->cmbDatum->count(), 5);
            QCOMPARE(p->cmbDatum->itemText(4), "ГОСТ 32453-2017");
            QCOMPARE(p->cmbDatum->itemData(4, Qt::ToolTipRole).toString(),
                     "ГОСТ 32453-2017, через ПЗ-90.11 набором каждой системы; показана сумма наборов "
                     "СК-42 → ПЗ-90.11 → WGS-84");
            p->cmbDatum->setFocus();
            QTest::keyClick(p->cmbDatum, Qt::Key_Home);
            for (int i = 0; i < index; ++i)
                QTest::keyClick(p->cmbDatum, Qt::Key_Down);
            QCOMPARE(p->cmbDatum->currentIndex(), index);
            if (expectGostNumbers) {
                // The sum of the two sets, read only.
                const DatumNumbers sum = NumbersOf(DatumParameters({DatumSet::Gost}));
                for (std::size_t i = 0; i < sum.size(); ++i) {
                    QCOMPARE(p->texts[i]->text(), NumberText(sum[i], decimal));
                    QVERIFY(!p->texts[i]->isEnabled());
                }
            }
            QTest::mouseClick(p->OKButton, Qt::LeftButton);
        });
        window->mnuF2->trigger();
    };

    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    const QString builtin = convert(input);
    QCOMPARE(window->datumStatusText(), QString());

    chooseSet(4, true);
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
    QVERIFY(window->settingsSnapshot().gostDatum);
    const QString gost = convert(input);
    QVERIFY(gost != builtin);
    ConversionSettings settings = window->settingsSnapshot();
    ScriptedPrompter prompter;
    QCOMPARE(gost, RunConversion(input, settings, prompter).output);
    settings.gostDatum = false;
    settings.datum = geodesy::kKrassovskyToWgs;
    QCOMPARE(builtin, RunConversion(input, settings, prompter).output);
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");

    // The built-in set again: its runs hide the name, a run through
    // ПЗ-90.11 anyway shows GOST's.
    chooseSet(0, false);
    QCOMPARE(window->datumStatusText(), QString());
    QVERIFY(!window->settingsSnapshot().gostDatum);
    QCOMPARE(convert(input), builtin);
    QCOMPARE(window->datumStatusText(), QString());
    Choose(window->Combo1, "28414");
    convert(QStringLiteral("6097000 14500000 150"));
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
    window->Combo1->setCurrentIndex(k42Zone7Position);
    convert(input);
    QCOMPARE(window->datumStatusText(), QString());

    // EPSG:5044 chosen: the line names it; a run without a datum shift took
    // no set and names none (before, it named EPSG:5044 all the same); a
    // list item with WGS-84 takes it again.
    chooseSet(1, false);
    QCOMPARE(window->datumStatusText(), "Параметры перехода: EPSG:5044 (ГОСТ Р 51794-2008)");
    window->Combo2->setCurrentIndex(k42Zone8Position);
    convert(input);
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    QCOMPARE(window->datumStatusText(), QString());
    window->Combo2->setCurrentIndex(kWgs84Position);
    convert(input);
    QCOMPARE(window->datumStatusText(), "Параметры перехода: EPSG:5044 (ГОСТ Р 51794-2008)");

    // The sheet task names its sets too: WGS-84 to СК-42 by GOST's.
    chooseSet(4, false);
    window->Combo1->setCurrentIndex(kWgs84Position);
    window->mnuGGG_0->trigger();
    window->Combo5->setCurrentIndex(int(Layout::NameXYH));
    window->Combo4->setCurrentIndex(int(Layout::NameXYH));
    window->Txt1->setPlainText(Local(QStringLiteral("P1 55.75 37.62 150"), decimal));
    window->tr200->trigger();
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-37-II\n");
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
    chooseSet(0, false);
    window->tr200->trigger();
    QCOMPARE(window->datumStatusText(), QString());
}

// A run on a thread of its own takes the systems and names the sets as a
// run while the window waits.
void TestSystemChooser::runOnItsOwnThread()
{
    Choose(window->Combo1, "28414");
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->setBackgroundThreshold(1);
    const QString input = QStringLiteral("6097000 14500000 150\n6098000 14501000 151\n6099000 14502000 152");
    window->Txt1->setPlainText(input);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QTRY_VERIFY(!window->conversionRunning());
    QCOMPARE(window->statusText(), "Пересчитано точек: 3");
    ScriptedPrompter prompter;
    const ConversionSettings settings = window->settingsSnapshot();
    QCOMPARE(settings.source, Position("42(zone14)"));
    QCOMPARE(window->Txt2->toPlainText(),
             RunConversion(QString(input).replace(u'\n', QStringLiteral("\r\n")), settings, prompter)
                 .output.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(window->datumStatusText(), "Параметры перехода: ГОСТ 32453-2017");
}

int main(int argc, char **argv)
{
    // What the window remembers goes into a folder of this run's own, never
    // into the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestSystemChooser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_system_chooser.moc"
