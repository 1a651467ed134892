// The toolbar's buttons are their menu items: one action each, with the
// same command, enabling and shortcut, while the menus look as they did.
#include "scripted_dialogs.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kvadrel;
using namespace kvadrel::ui;

// Each test drives a live Form1 that init() builds and shows and cleanup() deletes, so a change
// made by one test or data row does not reach the next. Qt Test pairs a test with the function of
// the same name plus _data, runs it once per row and hands it the columns through QFETCH. The
// tests look up buttons, actions and menus by object name or through the window's members, then
// compare their properties or send real mouse clicks and check the effect.
class TestToolbarActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buttonIsItsMenuItem_data();
    void buttonIsItsMenuItem();
    void swapButtonShowsItsSign();
    void menusShowNoIcons_data();
    void menusShowNoIcons();

private:
    Form1 *window = nullptr;
};

void TestToolbarActions::init()
{
    // Set before the window is built, so a default-constructed QLocale in it does not follow the
    // machine's regional settings.
    QLocale::setDefault(QLocale::c());
    window = new Form1(std::make_unique<ScriptedDialogs>());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestToolbarActions::cleanup()
{
    delete window;
    window = nullptr;
}

void TestToolbarActions::buttonIsItsMenuItem_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QKeySequence>("key");
    // Tips are compared as whole strings, so the trailing space here and in the Open row counts.
    QTest::newRow("New") << "New" << "mnuClose" << "Создать " << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << "Open" << "mnuOpen" << "Открыть " << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << "Save" << "mnuSave" << "Сохранить" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Save results") << "SaveRez" << "mnuSvRez" << "Сохранить результаты вычислений"
                                  << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("Sketch") << "tbSketch" << "mnuSketch" << "Схема точек" << QKeySequence(Qt::CTRL | Qt::Key_M);
    QTest::newRow("Swap") << "tbSwap" << "mnuSwap" << "Поменять местами исходную и выходную СК (Ctrl+R)"
                          << QKeySequence(Qt::CTRL | Qt::Key_R);
}

void TestToolbarActions::buttonIsItsMenuItem()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    QFETCH(QString, tip);
    QFETCH(QKeySequence, key);
    auto *b = window->Toolbar1->findChild<QToolButton *>(button);
    auto *action = window->findChild<QAction *>(item);
    // A failed QVERIFY returns from the test, so a misspelt name in a row ends here and not in a
    // null dereference below.
    QVERIFY(b && action);
    // Compares pointers: a second action with equal text and shortcut would fail.
    QCOMPARE(b->defaultAction(), action);
    QCOMPARE(b->toolTip(), tip);
    QCOMPARE(action->shortcut(), key);
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);

    // Disabled with its item, and back.
    action->setEnabled(false);
    QVERIFY(!b->isEnabled());
    action->setEnabled(true);
    QVERIFY(b->isEnabled());
    QCOMPARE(b->toolTip(), tip); // an item's change keeps the button's tip and icon
    // Only the Swap row expects a null icon; for "mnuSave", say, the right side is false, so an
    // icon must be there.
    QCOMPARE(b->icon().isNull(), item == u"mnuSwap");

    // A click is the item's command, once (in an empty window each is quiet:
    // the dialogs are cancelled).
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::mouseClick(b, Qt::LeftButton);
    // A count of 2 would mean that one click reaches the action by two routes.
    QCOMPARE(triggered.size(), 1);
}

void TestToolbarActions::swapButtonShowsItsSign()
{
    QCOMPARE(window->tbSwap->text(), "⇄");
    QVERIFY(window->tbSwap->icon().isNull());
    QCOMPARE(window->mnuSwap->text(), "По&менять местами исходную и выходную СК");
    const int source = window->positionOf(window->Combo1);
    window->Combo2->setCurrentIndex(1);
    // Read after the new choice and before the click, since the swap overwrites both lists.
    const int chosen = window->positionOf(window->Combo2);
    QTest::mouseClick(window->tbSwap, Qt::LeftButton);
    QCOMPARE(window->positionOf(window->Combo1), chosen);
    QCOMPARE(window->positionOf(window->Combo2), source);
    QCOMPARE(window->statusText(), "Исходная и выходная СК поменялись местами");
}

void TestToolbarActions::menusShowNoIcons_data()
{
    QTest::addColumn<QString>("menu");
    QTest::newRow("File") << "mnuFile";
    QTest::newRow("Format") << "mnuF";
    QTest::newRow("Tasks") << "mnuTools";
}

void TestToolbarActions::menusShowNoIcons()
{
    QFETCH(QString, menu);
    const auto *m = window->findChild<QMenu *>(menu);
    QVERIFY(m);
    // The same items without any icon: as wide and as high.
    QMenu plain;
    for (QAction *a : m->actions()) {
        QVERIFY2(a->icon().isNull(), qPrintable(a->objectName()));
        if (a->isSeparator()) {
            plain.addSeparator();
        } else if (a->menu()) {
            // The submenu can stay empty: only its title and arrow count towards the parent's
            // size.
            plain.addMenu(a->text());
        } else {
            QAction *copy = plain.addAction(a->text());
            // Shortcut text and the check mark's column widen a menu, so without these copies the
            // sizes could differ with no icon involved.
            copy->setShortcuts(a->shortcuts());
            copy->setCheckable(a->isCheckable());
        }
    }
    QCOMPARE(m->sizeHint(), plain.sizeHint());
}

QTEST_MAIN(TestToolbarActions)
#include "tst_toolbar_actions.moc"
