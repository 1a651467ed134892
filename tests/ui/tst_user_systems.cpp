// The two user systems: the New-system dialog, the list editor and the
// system lists of the main window, driven as a person would.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scaled_font.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/main_window.h"
#include "ui/window_memory.h"
#include "ui/new_system_dialog.h"
#include "ui/system_list_editor.h"
#include "text/cp1251.h"

#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// Types into a box and leaves it, as a person would with the mouse.
void TypeAndLeave(QLineEdit *box, const QString &text, QWidget *next)
{
    // A message box may just have closed: the dialog takes the focus back
    // first. Without it, no box gets or loses the focus. The offscreen
    // platform activates a window later, and qWaitForWindowActive does not
    // wait for that there: wait for the window itself.
    box->window()->activateWindow();
    // QVERIFY leaves only the function it stands in. Should the window not become active, the
    // typing below is skipped, but the calling test goes on to its own checks.
    QVERIFY(QTest::qWaitFor([box] { return box->window()->isActiveWindow(); }));
    box->setFocus();
    // Select all and Backspace empty the box through key events, so an empty `text` still counts
    // as an edit: TypeAndLeave(d->M1, "", ...) leaves M1 blank before the focus moves.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    // Losing the focus is what makes the dialog check and reformat a box, for example "7" into
    // "07". `next` must therefore be another widget than `box`.
    next->setFocus();
    QApplication::processEvents();
}

// What the New-system dialog's boxes show: name, degrees, minutes, seconds,
// false easting, false northing, projection type, zone.
QStringList BoxTexts(const MySist *d)
{
    // The order is the one the expected lists in the load tests are written in; a box added or
    // moved here has to be moved there too.
    return {d->NameMy->text(), d->T1->text(), d->M1->text(), d->S1->text(),
            d->dYmy->text(), d->dXmy->text(), d->cUTM->currentText(), d->TxZone->text()};
}

// The vertical centre of `rect`, given in `w`'s coordinates, in its window's.
qreal CentreY(const QWidget *w, const QRect &rect)
{
    // Half the height is added as a fraction because QRect::center() rounds to whole pixels: a
    // rectangle at y 10 and 17 high has its centre at 18.5. The callers allow a difference of 1
    // pixel, which rounding would eat into.
    return w->mapTo(w->window(), QPointF(rect.topLeft())).y() + rect.height() / 2.0;
}

// Fails when a visible label or button of `window` shows less than its whole
// text: a line wider or the lines taller than the room the widget gives them.
void CheckTextsWhole(QWidget *window, const char *where)
{
    // The search goes through nested widgets as well. Labels inside a closed panel are not visible
    // and are passed over, so the editor has to be checked again each time something more of it is
    // shown.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        const QFontMetrics metrics = label->fontMetrics();
        const QRect room = label->contentsRect();
        // Each line is measured by itself, because horizontalAdvance() does not break at line ends
        // and would add up the widths of all the lines. In the message the first number is the
        // room and the second is what the text needs.
        for (const QString &line : label->text().split(u'\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= room.width(),
                     qPrintable(QStringLiteral("%1: label \"%2\" %3 wide for %4").arg(where, line)
                                    .arg(room.width()).arg(metrics.horizontalAdvance(line))));
        // With no flags, size() breaks the text at its line ends, so this is the height of all the
        // lines together.
        QVERIFY2(metrics.size(0, label->text()).height() <= room.height(),
                 qPrintable(QStringLiteral("%1: label \"%2\" cut below").arg(where, label->text())));
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        // The room inside a button's frame depends on the style, so the style is asked for it,
        // with an option filled from the button's own rectangle, state and font.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        // As the button paints it: the & of its Alt letter is not drawn.
        const int width = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        QVERIFY2(width <= room.width() && metrics.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: button \"%2\" %3 wide for %4").arg(where, button->text())
                                .arg(room.width()).arg(width)));
    }
}

// The text must match exactly, trailing blanks included. Hidden labels are found too, and a null
// result means no label has the text, so callers check it before use.
QLabel *LabelShowing(QWidget *in, const QString &text)
{
    for (QLabel *label : in->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

// Each test gets a fresh main window and drives it through its widgets. Dialogs are handled from
// inside: OnNextModal is given the handler before the step that opens the dialog, and the handler
// has to close the dialog, since the step goes on only after that. Where one dialog opens another,
// the handler of the first registers the handler of the second. Paths for file dialogs are queued
// in `dialogs->answers` beforehand.
class TestUserSystems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstSystemFromTheTargetList();
    void editAgainAndRename();
    void secondSystem();
    void notationsOnUserSystems();
    void keyFiltersAndLeaving();
    void unreadableFieldIsReported();
    void loadIniFile();
    void loadIniFileInACommaLocale();
    void loadIniFileRefusesABrokenEntry();
    void loadIniFileRefusesAPipe();
    void editorCommands();
    void editorSaveKeepsLines();
    void editorSavesTheChosenOfOneName_data();
    void editorSavesTheChosenOfOneName();
    void editorFitsItsFont_data();
    void editorFitsItsFont();
    void convertsWithUserSystems();

private:
    void defineFirst(const QString &name, int type = 0);
    void openWindow();
    QString exampleList();

    Form1 *window = nullptr;
    // Borrowed: the window owns the object, so this pointer is valid only as long as `window` is,
    // and openWindow() sets both together.
    ScriptedDialogs *dialogs = nullptr;
    // One folder serves all the tests of the run, because Qt Test uses a single object for them.
    // Files left by one test are seen by the next, so a test writes its file afresh or uses a name
    // of its own.
    QTemporaryDir dir;
};

void TestUserSystems::init()
{
    // The C locale makes "." the decimal separator, which the expected box texts are written with.
    QLocale::setDefault(QLocale::c());
    // Every test starts as the program's first run: no list file loaded before.
    ForgetEverything();
    openWindow();
}

// A new window with the locale now in use.
void TestUserSystems::openWindow()
{
    auto d = std::make_unique<ScriptedDialogs>();
    // The raw pointer has to be taken before the move, after which `d` is empty.
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The shipped list file, copied afresh into the test's folder.
QString TestUserSystems::exampleList()
{
    const QString ini = dir.filePath("Kvadrel06.ini");
    // The copy is made byte for byte and replaces an earlier one, so a test that changes the list
    // touches neither the shipped file nor the next test.
    WriteAll(ini, ReadAll(QStringLiteral(KVADREL_EXAMPLES "/Kvadrel06.ini")));
    return ini;
}

void TestUserSystems::cleanup()
{
    delete window;
    window = nullptr;
    // loadIniFileInACommaLocale changes the default locale for the whole process. Putting it back
    // here works even when that test fails half way, since cleanup() runs after a failed test too.
    QLocale::setDefault(QLocale::c());
}

// Gives the first slot the name and projection type passed in and leaves the other boxes as the
// dialog proposes them. Works once per window, while the slot is undefined: later the same choice
// in the list only selects the system, and the handler would be left waiting for some other
// dialog.
void TestUserSystems::defineFirst(const QString &name, int type)
{
    OnNextModal([name, type](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        d->NameMy->setText(name);
        d->cUTM->setCurrentIndex(type);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
}

// Follows the first slot from undefined to usable: the dialog proposes a ready system, only the
// name is changed, and the result must show in both lists, in the menu and in the stored record.
void TestUserSystems::firstSystemFromTheTargetList()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), "New system grid");
        QCOMPARE(d->NameMy->text(), "63(P4)");
        QCOMPARE(d->cUTM->currentText(), "UTM");
        QCOMPARE(d->Text6->text(), "KRASS");
        QCOMPARE(d->T1->text(), "41");
        QCOMPARE(d->M1->text(), "29");
        QCOMPARE(d->S1->text(), "00.0000");
        QCOMPARE(d->dYmy->text(), "250000.000");
        QCOMPARE(d->dXmy->text(), "-12900.5630");
        QCOMPARE(d->TxZone->text(), "4");
        d->NameMy->setText("Моя");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);

    // The name goes into both lists though it was chosen from one. It replaces the "New..." item
    // instead of adding one, so the second slot and the item after it keep their positions.
    for (QComboBox *list : {window->Combo1, window->Combo2}) {
        QCOMPARE(list->count(), 23);
        QCOMPARE(list->itemText(kFirstUserPosition), "Моя");
        QCOMPARE(list->itemText(kSecondUserPosition), "New...");
        QCOMPARE(list->itemText(kSecondUserPosition + 1), "Другие системы…");
    }
    QCOMPARE(window->Combo2->currentIndex(), kFirstUserPosition);
    // The source list only has its item renamed; its selection must not follow the target list.
    QCOMPARE(window->Combo1->currentIndex(), k42Zone7Position);
    QCOMPARE(window->mnuMySist1->text(), "Моя");
    QVERIFY(window->mnuMySist1->isEnabled());
    QVERIFY(!window->mnuMySist2->isEnabled());
    QCOMPARE(window->MySysState, 2);
    // The record holds the false northing first, then the meridian in seconds of arc, then the
    // false easting, type and zone. 41°29'00" is 41 * 3600 + 29 * 60 = 149340 seconds.
    QVERIFY(window->userSystems().first->record
            == (CoordSystem{-12900.563, 41 * 3600.0 + 29 * 60, 250000, ProjType::LocalZone, 4, 0}));

    // Choosing it again only selects it.
    window->Combo2->setCurrentIndex(k63C2Position);
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    // The wait lets the event loop run, so that a dialog opened with a delay would be up by the
    // time of the check.
    QTest::qWait(30);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestUserSystems::editAgainAndRename()
{
    defineFirst("Моя");
    // The second slot is named first, through the source list, so that the two lists stand on
    // different items when the first slot is renamed below.
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        d->NameMy->setText("Вторая");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo1->setCurrentIndex(kSecondUserPosition);
    QCOMPARE(window->Combo1->currentIndex(), kSecondUserPosition);

    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        // Filled from the stored system: 41°29'00".
        QCOMPARE(d->NameMy->text(), "Моя");
        QCOMPARE(d->T1->text(), "41");
        QCOMPARE(d->M1->text(), "29");
        // A stored system fills the seconds as "0.0000", while the first proposal shows "00.0000".
        // The two come out differently, so the texts are not interchangeable in checks.
        QCOMPARE(d->S1->text(), "0.0000");
        d->NameMy->setText("Другая");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // The menu item opens the dialog for a slot that is already defined, which choosing the slot
    // in a list does not do.
    window->mnuMySist1->trigger();
    QCOMPARE(window->Combo1->itemText(kFirstUserPosition), "Другая");
    QCOMPARE(window->Combo2->itemText(kFirstUserPosition), "Другая");
    QCOMPARE(window->mnuMySist1->text(), "Другая");
    QCOMPARE(window->Combo1->currentIndex(), kSecondUserPosition); // a list that stood elsewhere keeps its item
    QCOMPARE(window->Combo2->currentIndex(), kFirstUserPosition);
}

void TestUserSystems::secondSystem()
{
    defineFirst("Первая");
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        // The second slot's first use: its name and zero values.
        QCOMPARE(d->NameMy->text(), "New...");
        // No projection type is preselected in the second slot, so the handler has to choose one
        // before it presses OK.
        QCOMPARE(d->cUTM->currentIndex(), -1);
        QCOMPARE(d->TxZone->text(), "0");
        QCOMPARE(d->dYmy->text(), "0.000");
        d->NameMy->setText("Вторая");
        d->cUTM->setCurrentIndex(1);
        d->TxZone->setText("7");
        d->T1->setText("39");
        d->M1->setText("00");
        d->dYmy->setText("500000");
        d->dXmy->setText("0");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo1->setCurrentIndex(kSecondUserPosition);
    for (QComboBox *list : {window->Combo1, window->Combo2}) {
        QCOMPARE(list->count(), 23);
        QCOMPARE(list->itemText(kSecondUserPosition), "Вторая");
    }
    QCOMPARE(window->Combo1->currentIndex(), kSecondUserPosition);
    QCOMPARE(window->Combo2->currentIndex(), kFirstUserPosition);
    QVERIFY(window->mnuMySist2->isEnabled());
    // The seconds box was left at its zero: 39°00'00" gives 39 * 3600 = 140400. Index 1 of the
    // type box ends up as Sk42Zone.
    QVERIFY(window->userSystems().second->record == (CoordSystem{0, 140400, 500000, ProjType::Sk42Zone, 7, 0}));
}

// The two lists act on separate sets of notation actions: the source list on `min1`, `max1` and
// `Stand`, the target list on those ending in `End`. On a user system the source loses two of its
// choices, while the target keeps them.
void TestUserSystems::notationsOnUserSystems()
{
    defineFirst("Моя");
    window->Combo1->setCurrentIndex(kFirstUserPosition);
    QVERIFY(!window->min1->isEnabled() && !window->max1->isEnabled());
    QVERIFY(window->Stand->isChecked());
    // StandEnd is triggered so that the last check means something: after leaving the user system
    // and coming back, MaxEnd is checked and not the choice made here.
    window->StandEnd->trigger();
    window->Combo2->setCurrentIndex(k63C2Position);
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QVERIFY(window->MinEnd->isEnabled() && window->MaxEnd->isEnabled());
    QVERIFY(window->MaxEnd->isChecked());
}

// Goes through what the dialog does while keys are pressed and when a box is left, all within one
// opening. The boxes keep what earlier steps put in them, so the order of the steps matters.
void TestUserSystems::keyFiltersAndLeaving()
{
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        d->T1->setFocus();
        d->T1->selectAll();
        QTest::keyClicks(d->T1, "4a5");
        QCOMPARE(d->T1->text(), "45");
        TypeAndLeave(d->M1, "", d->T1);
        QCOMPARE(d->M1->text(), "00");
        TypeAndLeave(d->M1, "7", d->T1);
        QCOMPARE(d->M1->text(), "07");
        {
            // The warning comes up while the focus is moving, inside TypeAndLeave, so the answerer
            // has to exist before the call. The block ends its life before the next box is left.
            ModalAnswerer answerer({QMessageBox::Ok});
            TypeAndLeave(d->M1, "75", d->T1);
            QCOMPARE(answerer.shown.size(), 1);
            QCOMPARE(answerer.shown[0].title, "Ай-ай-ай");
            QCOMPARE(answerer.shown[0].text, "Значение больше 59");
            QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
        }
        // The warning does not correct the value: 75 stays in the box until it is replaced further
        // down.
        QCOMPARE(d->M1->text(), "75");
        // A lone separator passes the key filter but holds no digits, and is turned into zero on
        // leaving.
        TypeAndLeave(d->S1, ".", d->T1);
        QCOMPARE(d->S1->text(), "00.0000");
        TypeAndLeave(d->S1, "5,5", d->T1); // "," is not the separator in use
        QCOMPARE(d->S1->text(), "55.0000");
        TypeAndLeave(d->dXmy, "-12a", d->T1);
        QCOMPARE(d->dXmy->text(), "-12.000");
        d->NameMy->setFocus();
        d->NameMy->clear();
        // Twelve letters are typed and ten remain: the length limit acts on typing.
        QTest::keyClicks(d->NameMy, "ABCDEFGHIJKL");
        QCOMPARE(d->NameMy->text(), "ABCDEFGHIJ");
        TypeAndLeave(d->NameMy, "   ", d->T1);
        QVERIFY(!d->OKButton->isEnabled());
        // The key goes straight to the name box, although the focus is on T1. One visible
        // character among the blanks is enough to enable OK again, without leaving the box.
        QTest::keyClick(d->NameMy, Qt::Key_Z);
        QVERIFY(d->OKButton->isEnabled());
        // Valid values replace the leftovers of the checks above, such as the minutes of 75, so
        // that OK is accepted and the meridian can be computed.
        d->NameMy->setText("K");
        d->T1->setText("41");
        d->M1->setText("29");
        d->S1->setText("00.0000");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    // The dialog object can still be read after it was closed. 41°29'00" is 149340 seconds of arc.
    QCOMPARE(window->newSystemDialog()->dLmy, 41 * 3600.0 + 29 * 60);
}

// Before, a field that held no number was stored without a word.
void TestUserSystems::unreadableFieldIsReported()
{
    ModalAnswerer *answerer = nullptr;
    OnNextModal([&](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        // setText() goes past the key filter. A lone minus sign is a text the filter lets a person
        // type, yet it is not a number.
        d->dXmy->setText("-");
        // Made on the heap because its record is read after the handler has returned; the test
        // deletes it at the end.
        answerer = new ModalAnswerer({QMessageBox::Ok});
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QTest::qWait(50);
    QVERIFY(answerer);
    QCOMPARE(answerer->shown.size(), 1);
    QCOMPARE(answerer->shown[0].title, "Ай-ай-ай");
    QVERIFY(answerer->shown[0].text.contains("False North"));
    // The system is stored all the same, with 0 for the unreadable field and not the proposed
    // -12900.563.
    QCOMPARE(window->userSystems().first->record.FalseNorth, 0.0);
    delete answerer;
}

// Three windows are nested here: the main window opens the New-system dialog, whose load button
// opens the list editor. The file dialog between the last two is answered from `dialogs->answers`,
// which is why the path is queued first.
void TestUserSystems::loadIniFile()
{
    dialogs->answers << exampleList();
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        OnNextModal([](QWidget *inner) {
            auto *e = qobject_cast<Trans_ini *>(inner);
            QVERIFY(e);
            QCOMPARE(e->windowTitle(), "Kvadrel06.ini (список основных и дополнительных СК):");
            QCOMPARE(e->Combo1->currentText(), "63(P4)"); // the default entry
            // The editor shows the fields of an entry one to a line: meridian, false easting,
            // false northing, type, zone. The false easting comes before the false northing, the
            // reverse of their order in the record.
            QVERIFY(e->Text1->toPlainText().startsWith("41°29'00.0000\n250000\n-12900.563\nUTM\n4"));
            QVERIFY(!e->CmdSv->isEnabled());
            // A main entry: the notice, no OK.
            const int main = e->Combo1->findText("63 (C2)");
            e->Combo1->setCurrentIndex(main);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so the signal is sent by hand.
            Q_EMIT e->Combo1->activated(main);
            QVERIFY(e->Label5->isVisible());
            QVERIFY(!e->CmdOK->isEnabled());
            const int zone9 = e->Combo1->findText("42(zone9)");
            e->Combo1->setCurrentIndex(zone9);
            Q_EMIT e->Combo1->activated(zone9);
            QVERIFY(!e->Label5->isVisible());
            QVERIFY(e->CmdOK->isEnabled() && e->CmdSv->isEnabled());
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(d->cmdLoad, Qt::LeftButton);
        // The load button's click returns after the editor has closed, so the boxes already hold
        // the chosen entry. The values are shown in the dialog's own format, with a zero false
        // northing as "00.000".
        QCOMPARE(BoxTexts(d), (QStringList{"42(zone9)", "51", "00", "00.0000", "500000.000", "00.000", "UTM-42", "9"}));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QCOMPARE(dialogs->filters.last(), "(*.ini);;All (*.*)");
    QCOMPARE(dialogs->proposals.last(), "Kvadrel06.ini");
    QVERIFY(window->userSystems().first->record == (CoordSystem{0, 51 * 3600.0, 500000, ProjType::Sk42Zone, 9, 0}));
    QCOMPARE(window->Combo2->itemText(kFirstUserPosition), "42(zone9)");
}

// Before, the shipped list (written with ".") stopped at the seconds where ","
// is the separator, and silently kept the previous false values and zone.
void TestUserSystems::loadIniFileInACommaLocale()
{
    // The window made by init() was built under the C locale. It is replaced so that the new one
    // and its dialogs are made with the comma in use.
    delete window;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    openWindow();
    dialogs->answers << exampleList();
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        // Values unlike those in the file, so that a field the load left alone would show: the
        // false easting must become 250000,000 and the zone 4.
        d->dYmy->setText("1,000");
        d->TxZone->setText("9");
        OnNextModal([](QWidget *inner) {
            auto *e = qobject_cast<Trans_ini *>(inner);
            QCOMPARE(e->Combo1->currentText(), "63(P4)");
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(d->cmdLoad, Qt::LeftButton);
        QCOMPARE(BoxTexts(d), (QStringList{"63(P4)", "41", "29", "00,0000", "250000,000", "-12900,563", "UTM", "4"}));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    // The same record as under the C locale: the separator changes what is shown, not what is
    // stored.
    QVERIFY(window->userSystems().first->record
            == (CoordSystem{-12900.563, 41 * 3600.0 + 29 * 60, 250000, ProjType::LocalZone, 4, 0}));
}

// Before, a zone "abc" silently became 0 and the fields before it were taken.
void TestUserSystems::loadIniFileRefusesABrokenEntry()
{
    const QString ini = dir.filePath("broken.ini");
    WriteAll(ini, QString("{Кривая}\t45°00'00.0000\t500000\t0\tUTM-42\tabc\r\n").toUtf8());
    dialogs->answers << ini;
    ModalAnswerer *answerer = nullptr;
    OnNextModal([&](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        OnNextModal([&](QWidget *inner) {
            auto *e = qobject_cast<Trans_ini *>(inner);
            QCOMPARE(e->Combo1->currentText(), "Кривая");
            // Made only now, just before the click that brings up the message, when both dialogs
            // are already open.
            answerer = new ModalAnswerer({QMessageBox::Ok});
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
        });
        const QStringList before = BoxTexts(d);
        QTest::mouseClick(d->cmdLoad, Qt::LeftButton);
        QCOMPARE(BoxTexts(d), before); // nothing of the entry was taken
        // The proposal is still intact in the boxes, so OK closes the dialog and stores it.
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QVERIFY(answerer);
    QCOMPARE(answerer->shown.size(), 1);
    QCOMPARE(answerer->shown[0].title, "Ай-ай-ай");
    QVERIFY2(answerer->shown[0].text.contains("Кривая"), qPrintable(answerer->shown[0].text));
    // The message must name the field and quote the text that could not be read, not just the
    // entry.
    QVERIFY2(answerer->shown[0].text.contains("№ zone") && answerer->shown[0].text.contains("abc"),
             qPrintable(answerer->shown[0].text));
    delete answerer;
}

// Before, a named pipe chosen as the list file froze the window waiting for a writer.
void TestUserSystems::loadIniFileRefusesAPipe()
{
    // Opening a pipe for reading waits until some process opens it for writing, and nobody does
    // here.
    const QString pipe = dir.filePath("list.ini");
    if (mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        QSKIP("This file system has no named pipes");
    dialogs->answers << pipe;
    ModalAnswerer *answerer = nullptr;
    OnNextModal([&](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        const QStringList before = BoxTexts(d);
        // No handler for the list editor is set: the refusal has to come before the editor would
        // open, so the message box is all that follows the click.
        answerer = new ModalAnswerer({QMessageBox::Ok});
        QTest::mouseClick(d->cmdLoad, Qt::LeftButton);
        QCOMPARE(BoxTexts(d), before);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QVERIFY(answerer);
    QCOMPARE(answerer->shown.size(), 1);
    QCOMPARE(answerer->shown[0].text, "Не удалось открыть файл " + QDir::toNativeSeparators(pipe) + ": это не обычный файл");
    delete answerer;
}

void TestUserSystems::editorCommands()
{
    // The editor takes the list from the bytes given to it. Braces mark the default entry, which
    // is selected at the start.
    Trans_ini e("list.ini", QString("{A}\t1°02'03\r\nB\t4°05'06\r\n").toUtf8());
    e.show();
    QCOMPARE(e.Combo1->currentText(), "A");
    QVERIFY(!e.CmDel->isEnabled());
    QTest::mouseClick(e.CmdAdd, Qt::LeftButton);
    QVERIFY(e.panel->isVisible() && e.Cmd3Add->isVisible() && !e.CmdAdd->isVisible());
    {
        // An empty name is refused with a message and adds nothing: the count below stays at 2.
        ModalAnswerer answerer({QMessageBox::Ok});
        QTest::mouseClick(e.Cmd3Add, Qt::LeftButton); // no name
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].text, "Введите название системы координат");
    }
    QCOMPARE(e.Combo1->count(), 2);
    e.Text3->setText("Новая");
    QTest::mouseClick(e.Cmd3Add, Qt::LeftButton);
    // A second addition before the first is saved replaces it, so the count goes from 2 to 3 and
    // not to 4.
    QTest::mouseClick(e.CmdAdd, Qt::LeftButton);
    e.Text3->setText("Новее");
    QTest::mouseClick(e.Cmd3Add, Qt::LeftButton);
    QCOMPARE(e.Combo1->count(), 3); // one pending entry, the second name
    QCOMPARE(e.Combo1->currentText(), "Новее");
    QCOMPARE(e.Text1->toPlainText(), e.Text2->toPlainText());
    QVERIFY(e.CmDel->isEnabled());
    QTest::mouseClick(e.CmDel, Qt::LeftButton);
    QCOMPARE(e.Combo1->count(), 2);
    QCOMPARE(e.Combo1->currentText(), "A");
    QCOMPARE(e.Text1->toPlainText(), "1°02'03");
    QTest::mouseClick(e.CmDel, Qt::LeftButton); // nothing pending: nothing happens
    QCOMPARE(e.Combo1->count(), 2);

    // Cancel hands back the default entry.
    e.Combo1->setCurrentIndex(1);
    Q_EMIT e.Combo1->activated(1);
    // "B" is selected at this point, but the name and parameters handed back are those of "A".
    QTest::mouseClick(e.Command2, Qt::LeftButton);
    QCOMPARE(e.selectedName(), "A");
    QCOMPARE(e.parameterText(), "1°02'03");
}

void TestUserSystems::editorSaveKeepsLines()
{
    const QString ini = dir.filePath("save.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    // The file has a blank line in front and a line without a TAB in the middle, neither of which
    // is an entry; saving must keep both.
    f.write("\r\n{A}\t1\r\nnote without a tab\r\nB\t2\r\n");
    f.close();
    Trans_ini e(ini, ReadAll(ini));
    e.show();
    // Reading stopped at the line without a TAB: nothing is selected.
    QCOMPARE(e.Combo1->count(), 1);
    QCOMPARE(e.Combo1->currentIndex(), -1);
    // "B" stands in the file after the line where reading stopped, so the typed name matches no
    // entry. OK only has to get through this; no result is checked.
    e.Combo1->setEditText("B");
    QTest::mouseClick(e.CmdOK, Qt::LeftButton);

    // This editor is given just the two entries, while the file on disk has the other lines as
    // well.
    Trans_ini again(ini, QByteArray("{A}\t1\r\nB\t2\r\n"));
    again.InName = ini;
    again.Combo1->setCurrentIndex(1);
    Q_EMIT again.Combo1->activated(1);
    QTest::mouseClick(again.CmdSv, Qt::LeftButton);
    // The extra lines survive, so the save works on the lines of the file and not on the bytes the
    // editor was given. Only the braces move, from A to B.
    QCOMPARE(ReadAll(ini), QByteArray("\r\nA\t1\r\nnote without a tab\r\n{B}\t2\r\n"));
}

void TestUserSystems::editorSavesTheChosenOfOneName_data()
{
    QTest::addColumn<int>("before"); // the entry marked in the file
    QTest::addColumn<int>("key");    // pressed in the name box
    QTest::addColumn<int>("chosen");

    // A list put together from two files: the first "Вторая" is UTF-8, every
    // other line Windows-1251; the lines keep their blanks and line ends.
    QTest::newRow("the second of two") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("the first of two") << 2 << int(Qt::Key_Up) << 1;
}

// Before, both entries of the name took the mark and the last became the
// default; the UTF-8 line came back in Windows-1251, and blank lines, blanks
// and line ends were changed.
void TestUserSystems::editorSavesTheChosenOfOneName()
{
    QFETCH(int, before);
    QFETCH(int, key);
    QFETCH(int, chosen);

    // Builds the whole file with the braces on entry `marked`. It makes both the input and the
    // expected result, so comparing them byte for byte shows that a save moves the braces and
    // changes nothing else.
    const auto list = [](int marked) {
        const auto name = [marked](int i, const QString &n) { return i == marked ? "{" + n + "}" : n; };
        return EncodeCp1251(u"  Первая  \t10°00'00.0000\t0\t0\tUTM  \r\n   \r\n")
               + (name(1, "Вторая") + "\t20°00'00.0000\t0\t0\tUTM\n").toUtf8()
               + EncodeCp1251(name(2, "Вторая") + "\t30°00'00.0000\t0\t0\tUTM\r\n\r\n"
                              + "!63 (C2)\t27°57'00.0000\t250000\t-11057.63\tUTM\t2");
    };
    const QString ini = dir.filePath("twins.ini");
    WriteAll(ini, list(before));

    {
        Trans_ini e(ini, ReadAll(ini));
        e.show();
        QCOMPARE(e.Combo1->currentIndex(), before);
        // A key press goes the way a user's choice does, with no signal to send by hand as after
        // setCurrentIndex().
        QTest::keyClick(e.Combo1, Qt::Key(key));
        QCOMPARE(e.Combo1->currentIndex(), chosen);
        QTest::mouseClick(e.CmdSv, Qt::LeftButton);
        QVERIFY(!e.isVisible());
    }
    QCOMPARE(ReadAll(ini), list(chosen));

    Trans_ini again(ini, ReadAll(ini));
    again.show();
    QCOMPARE(again.Combo1->currentIndex(), chosen);
    QCOMPARE(again.Combo1->currentText(), "Вторая");
    // The names are equal, so the meridian tells which entry was selected: 1 gives 20° and 2 gives
    // 30°.
    QCOMPARE(again.Text1->toPlainText(), QString("%1°00'00.0000\n0\n0\nUTM").arg(chosen * 10 + 10));
}

void TestUserSystems::editorFitsItsFont_data()
{
    QTest::addColumn<qreal>("scale");

    QTest::newRow("default font") << 1.0;
    QTest::newRow("font twice as big") << 2.0;
}

// Before, the captions of the new entry's lines stood as one block lower
// down than the box's lines, level with none of them; at the doubled font the
// angle wrapped onto two lines, and the main captions lost their last blanks.
void TestUserSystems::editorFitsItsFont()
{
    QFETCH(qreal, scale);
    // Set before the editor is built, so that its layout is worked out with this font. Declared
    // first, it is also destroyed after the editor.
    const ScaledFont font(scale);
    Trans_ini e("list.ini", EncodeCp1251(u"{A}\t1°02'03\r\n!63 (C2)\t27°57'00.0000\t250000\t-11057.63\tUTM\t2\r\n"));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    CheckTextsWhole(&e, "opened");
    // A failed QVERIFY inside CheckTextsWhole returns only from that function, so the test has to
    // look for the failure itself and stop.
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(e.Combo1, Qt::Key_Down); // the main entry: its notice shows
    QVERIFY(e.Label5->isVisible());
    QApplication::processEvents();
    CheckTextsWhole(&e, "notice");
    if (QTest::currentTestFailed())
        return;

    // The width with the panel closed, to be compared at the end when the panel has been opened
    // and closed again.
    const int narrow = e.width();
    QTest::mouseClick(e.CmdAdd, Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(e.panel->isVisible());
    CheckTextsWhole(&e, "panel");
    if (QTest::currentTestFailed())
        return;

    // Each caption level with its value: the name's with the name box, each
    // line's with that line of the box, which holds its value on one line.
    QLabel *name = LabelShowing(e.panel, "Name:");
    QVERIFY(name);
    QVERIFY(std::abs(CentreY(name, name->contentsRect()) - CentreY(e.Text3, e.Text3->rect())) <= 1);
    // The captions stand in the order of the box's lines, because the loop moves one text block on
    // for each. Their blanks are part of the text that LabelShowing looks for.
    const QStringList captions{"C.Meridian   = ", "False East  = ", "False North =", "Type project.:", "Comment"};
    QTextBlock block = e.Text2->document()->firstBlock();
    for (const QString &text : captions) {
        QVERIFY(block.isValid());
        QTextCursor start(block);
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        const QRect line = e.Text2->cursorRect(start);
        // The cursor at the end of the line is as high as at its start, so the value has not
        // wrapped onto a second row.
        QCOMPARE(e.Text2->cursorRect(end).top(), line.top());
        QLabel *caption = LabelShowing(e.panel, text);
        QVERIFY2(caption, qPrintable(text));
        const qreal captionY = CentreY(caption, caption->contentsRect());
        // cursorRect() is given in the viewport's coordinates, not in those of the box, whose
        // frame would shift the result.
        const qreal lineY = CentreY(e.Text2->viewport(), line);
        QVERIFY2(std::abs(captionY - lineY) <= 1,
                 qPrintable(QStringLiteral("%1 at %2, its line at %3").arg(text).arg(captionY).arg(lineY)));
        // Equal heights keep the captions in step with the lines; a small difference would add up
        // from one line to the next.
        QVERIFY(std::abs(caption->contentsRect().height() - line.height()) <= 1);
        block = block.next();
    }

    QTest::mouseClick(e.Command4, Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(!e.panel->isVisible());
    QCOMPARE(e.width(), narrow);
}

// Runs a whole conversion from a system typed in by hand, so that a mistake between the boxes, the
// stored record and the calculation shows in the result.
void TestUserSystems::convertsWithUserSystems()
{
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        d->NameMy->setText("Z7");
        d->cUTM->setCurrentIndex(1);
        d->T1->setText("39");
        d->M1->setText("00");
        d->S1->setText("00.0000");
        d->dYmy->setText("500000");
        d->dXmy->setText("0");
        d->TxZone->setText("7");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo1->setCurrentIndex(kFirstUserPosition);
    window->Combo2->setCurrentIndex(kWgs84Position);
    // The easting has no zone number in front, which fits the false easting of 500000 entered
    // above. The point lies 500000 - 412345.678 = 87654.322 m west of the 39° meridian, hence the
    // longitude of about 37°36'.
    window->Txt1->setPlainText("6181234.567 412345.678 150");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    // The comparison is exact, down to the last decimal, the TABs between the columns and the
    // blank at the end.
    QCOMPARE(window->Txt2->toPlainText(), "55°44'44.45431\t37°36'08.63335\t162.184 ");
}

QTEST_MAIN(TestUserSystems)
#include "tst_user_systems.moc"
