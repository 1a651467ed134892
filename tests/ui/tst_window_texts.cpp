// The main window as a Russian user sees it: Qt's own texts in Russian, every
// text whole at the default font (this suite also runs at 200 % scale), and a
// window that cannot be made so small that a control disappears.

#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/application.h"
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// Qt's line edits keep 2 pixels either side of their text.
constexpr int kEditMargins = 2 * 2;

// One letter from U+0400 to U+04FF is enough, so "Файл .txt" passes, while an empty text gives
// false and fails the checks that use this.
bool HasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'\u0400' && c <= u'\u04FF'; });
}

// Removes every `c`, not just the first. The text is taken by value, so the caller's string keeps
// its own. The tests use it to drop the "&" that marks a shortcut letter.
QString Without(QString text, QChar c)
{
    return text.remove(c);
}

// Whether `text` is shown whole in the edit part of a list or in a box.
bool ShowsWhole(const QLineEdit *edit, const QString &text)
{
    // Compares pixels in the edit's own font: a text 96 pixels wide needs a contents width of at
    // least 96 + 4 = 100. The text is a parameter, so a list item can be measured without being
    // chosen first.
    return edit->fontMetrics().horizontalAdvance(text) + kEditMargins <= edit->contentsRect().width();
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around every test function and
// every data row. Each row therefore starts with a new window, whatever the row before it chose or
// switched on.
class TestWindowTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void messageBoxButtonsInRussian();
    void paneContextMenuInRussian();
    void fileDialogInRussian();
    void listsShowTheirItemsWhole_data();
    void listsShowTheirItemsWhole();
    void boxesShowTheirTextsWhole();
    void smallestWindowShowsEveryControl_data();
    void smallestWindowShowsEveryControl();

private:
    // Owned by this class: created in init(), deleted in cleanup().
    Form1 *window = nullptr;
    // Lives as long as the test object, so files written here outlast a single test function.
    QTemporaryDir dir;
};

// A failed check here keeps Qt Test from running any of the test functions, so a missing
// translation is reported once and not as a series of wrong texts.
void TestWindowTexts::initTestCase()
{
    // As the program starts on a Russian desktop, whatever this machine's
    // locale is.
    QVERIFY2(LoadQtTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia)),
             "qtbase_ru is needed (Debian's qt6-translations-l10n; ./kvadrel.sh test installs it)");
}

void TestWindowTexts::init()
{
    window = new Form1(std::make_unique<ScriptedDialogs>());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestWindowTexts::cleanup()
{
    delete window;
    window = nullptr;
}

void TestWindowTexts::messageBoxButtonsInRussian()
{
    // The box is never shown: its standard buttons have their texts as soon as it is constructed.
    // Being on the stack, it is gone before cleanup() deletes its parent window.
    QMessageBox box(QMessageBox::Question, "Ай-ай-ай", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    window);
    QCOMPARE(Without(box.button(QMessageBox::Yes)->text(), u'&'), "Да");
    QCOMPARE(Without(box.button(QMessageBox::No)->text(), u'&'), "Нет");
    QCOMPARE(Without(box.button(QMessageBox::Cancel)->text(), u'&'), "Отмена");
}

void TestWindowTexts::paneContextMenuInRussian()
{
    for (QPlainTextEdit *pane : {window->Txt1, window->Txt2}) {
        // The caller owns the menu that createStandardContextMenu() returns.
        std::unique_ptr<QMenu> menu(pane->createStandardContextMenu());
        QStringList texts;
        for (const QAction *a : menu->actions()) {
            if (!a->isSeparator())
                texts << Without(a->text(), u'&').section(u'\t', 0, 0);
        }
        QVERIFY2(texts.contains("Отменить действие") && texts.contains("Вырезать") && texts.contains("Копировать")
                     && texts.contains("Вставить"),
                 qPrintable(texts.join(", ")));
        // The check above names four entries; this one catches any other entry left untranslated.
        for (const QString &t : texts)
            QVERIFY2(HasCyrillic(t), qPrintable(t));
    }
}

void TestWindowTexts::fileDialogInRussian()
{
    // The file must exist before the dialog opens, as typing its name is what brings up the
    // question about overwriting.
    const QString existing = dir.filePath("points.txt");
    WriteAll(existing, "1 2\r\n");
    WriteAll(dir.filePath("points.wpt"), "OziExplorer Waypoint File Version 1.1\r\n");
    QDir(dir.path()).mkdir("folder with a long name");
    SystemFileDialogs dialogs;
    QStringList labels;
    QStringList headings;
    QString question;
    // Results are gathered in locals and checked after saveFile() returns, because a failed
    // QVERIFY inside a handler leaves only that handler, not the test function.
    bool columnsWhole = true;
    // The handler runs while saveFile() below is still blocking, so the locals it captures by
    // reference are alive.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            labels << dialog->findChild<QLabel *>(name)->text();
        const auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        for (const QAbstractButton *b : buttons->buttons())
            labels << b->text();
        // The detail view, its headings and the rows' texts whole.
        dialog->findChild<QToolButton *>("detailModeButton")->click();
        const QTreeView *view = dialog->findChild<QTreeView *>("treeView");
        // The file system model fills its rows asynchronously, so the count is polled until
        // entries of the folder have arrived.
        QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) >= 2);
        QTest::qWait(50); // the folder's rows are in: the columns follow
        const QHeaderView *header = view->header();
        for (int section = 0; section < header->count(); ++section) {
            // A hidden section has size 0 and would count as cut off.
            if (header->isSectionHidden(section))
                continue;
            const QString heading = header->model()->headerData(section, Qt::Horizontal).toString();
            headings << heading;
            // A heading gets 2 * 4 = 8 pixels of room besides its text.
            if (header->fontMetrics().horizontalAdvance(heading) + 2 * kEditMargins > header->sectionSize(section))
                columnsWhole = false;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex cell = view->model()->index(row, section, view->rootIndex());
                // The size hint is the width the cell's delegate asks for; in a narrower section
                // the text would be elided.
                if (view->sizeHintForIndex(cell).width() > header->sectionSize(section)) {
                    columnsWhole = false;
                    // Added only so that the failure message names the cell that was cut.
                    headings << cell.data().toString();
                }
            }
        }
        // Saving over a file asks first, in Russian; "No" goes back to the dialog.
        OnNextModal([&](QWidget *ask) {
            auto *box = qobject_cast<QMessageBox *>(ask);
            QVERIFY(box);
            question = box->text() + ' ' + Without(box->button(QMessageBox::Yes)->text(), u'&');
            box->button(QMessageBox::No)->click();
            // Queued, so that the question closes first and control returns to the file dialog.
            // Without this rejection the dialog would stay open and saveFile() would not return.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(existing);
        // Return accepts the typed name and so opens the question, which is why its handler is set
        // before this key.
        QTest::keyClick(dialog->findChild<QLineEdit *>("fileNameEdit"), Qt::Key_Return);
    });
    // Blocks until both handlers are done. A rejected dialog yields an empty name.
    QCOMPARE(dialogs.saveFile(window, "All.file (*.*)", dir.filePath("new.txt"), {}), QString());
    // Three labels and two buttons. A handler that stopped early leaves fewer and fails here.
    QCOMPARE(labels.size(), 5);
    for (const QString &l : labels)
        QVERIFY2(HasCyrillic(l), qPrintable(labels.join(" | ")));
    QVERIFY2(headings.size() >= 4 && HasCyrillic(headings.join("")), qPrintable(headings.join(" | ")));
    QVERIFY2(columnsWhole, qPrintable(headings.join(" | ")));
    QVERIFY2(HasCyrillic(question) && question.contains("points.txt") && question.endsWith("Да"), qPrintable(question));
}

void TestWindowTexts::listsShowTheirItemsWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowTexts::listsShowTheirItemsWhole()
{
    QFETCH(QString, name);
    auto *list = window->findChild<QComboBox *>(name);
    QVERIFY(list);
    // The layout lists of a side take turns: the one shown is the one checked.
    if (name == "Combo5")
        window->Combo1->setCurrentIndex(kWgs84Position);
    if (name == "Combo6")
        window->Combo2->setCurrentIndex(kWgs84Position);
    // Choosing a position above can swap which layout list is shown, so visibility is polled
    // rather than read once.
    QTRY_VERIFY(list->isVisible());

    // Closed: whichever item is chosen, all of it in the box.
    for (int i = 0; i < list->count(); ++i)
        QVERIFY2(ShowsWhole(list->lineEdit(), list->itemText(i)), qPrintable(list->itemText(i)));

    // Open: every item whole in the list.
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    for (int i = 0; i < list->count(); ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        // The viewport leaves out the frame and any scroll bar, so this is the width really left
        // for an item.
        QVERIFY2(view->sizeHintForIndex(index).width() <= view->viewport()->width(), qPrintable(list->itemText(i)));
    }
    list->hidePopup();
}

void TestWindowTexts::boxesShowTheirTextsWhole()
{
    // The count box and its label are checked only after this action has been triggered.
    window->mnu_ctr_count->trigger();
    QVERIFY(window->Text1->isVisible() && window->txtCount->isVisible());
    QVERIFY2(ShowsWhole(window->Text1, window->Text1->text()), qPrintable(window->Text1->text()));
    window->txtCount->setText("00");
    QVERIFY(ShowsWhole(window->txtCount, "00"));
    // The two buttons' captions.
    for (const QPushButton *b : {window->CmdStart, window->CmdExit})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
}

void TestWindowTexts::smallestWindowShowsEveryControl_data()
{
    // The rows cross a grid or geodetic target with the extra lines on or off, as both change
    // which controls share the toolbar.
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("extraLines");
    QTest::newRow("grid target") << k63C2Position << false;
    QTest::newRow("geodetic target") << kWgs84Position << false;
    QTest::newRow("grid target, extra lines") << k63C2Position << true;
    QTest::newRow("geodetic target, extra lines") << kKrassovskyPosition << true;
}

void TestWindowTexts::smallestWindowShowsEveryControl()
{
    QFETCH(int, target);
    QFETCH(bool, extraLines);
    window->Combo2->setCurrentIndex(target);
    if (extraLines)
        window->mnu_ctr_count->trigger();
    // Far below the minimum on purpose: Qt holds the window at its minimum size, which the next
    // line waits for.
    window->resize(50, 50);
    QTRY_COMPARE(window->size(), window->minimumSize());
    QVERIFY(window->width() < 1000); // still a narrow window

    const QWidget *bar = window->Toolbar1;
    QList<const QWidget *> shown;
    for (const QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && w != window->tbPlaceholder)
            shown << w;
    }
    QCOMPARE(shown.size(), extraLines ? 12 : 10); // six buttons, two lists each side, the count and its label
    for (const QWidget *w : shown) {
        const QRect r = w->geometry();
        // QRect::right() is left + width - 1, so a control at 380 that is 20 wide ends at 399 and
        // just fits a bar of 400.
        QVERIFY2(r.width() > 0 && r.left() >= 0 && r.right() < bar->width(), qPrintable(w->objectName()));
        // None covers another by more than the frames' overlap of the design.
        for (const QWidget *other : shown) {
            // Rectangles that do not meet intersect in an empty one of width 0, so neighbours pass
            // and a shared frame of up to 2 pixels is allowed.
            if (other != w)
                QVERIFY2(r.intersected(other->geometry()).width() <= 2,
                         qPrintable(w->objectName() + " over " + other->objectName()));
        }
    }
    const QWidget *central = window->centralWidget();
    for (const QWidget *w : {static_cast<QWidget *>(window->Txt1), static_cast<QWidget *>(window->Txt2),
                             static_cast<QWidget *>(window->CmdStart), static_cast<QWidget *>(window->CmdExit)}) {
        const QRect r = w->geometry();
        QVERIFY2(r.width() > 0 && r.height() > 0 && central->rect().contains(r), qPrintable(w->objectName()));
    }
    // Lying inside the window is not enough: a button squeezed below its size hint could cut its
    // caption.
    QVERIFY(window->CmdStart->height() >= window->CmdStart->sizeHint().height());
}

// Creates the QApplication that widgets need, then runs the slots. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWindowTexts)
#include "tst_window_texts.moc"
