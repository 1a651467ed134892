// The Ozi properties, the help window and the parameter windows, opened from
// the main window's menus and driven as a person would.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scaled_font.h"
#include "ui/help_window.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/main_window.h"
#include "ui/ozi_properties.h"
#include "ui/parameter_windows.h"
#include "engine/conversion.h"
#include "formats/point_writers.h"
#include "scripted_prompter.h"
#include "text/numbers.h"
#include "text/text_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

template <typename T>
T *Find(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1StringView(name));
}

// The style option a widget paints itself with: initStyleOption is
// protected, but a pointer to it is not.
template <typename Widget, typename Option>
Option StyleOptionOf(const Widget *widget)
{
    struct Peek : Widget
    {
        using Widget::initStyleOption;
    };
    Option option;
    (widget->*&Peek::initStyleOption)(&option);
    return option;
}

// The width a line edit shows a text in without scrolling it: its contents
// less the text margins and its own margin of 2 pixels each side, where the
// text, the cursor's pixel and the glyphs' overhang must fit.
int LineEditRoom(const QLineEdit *edit)
{
    const auto option = StyleOptionOf<QLineEdit, QStyleOptionFrame>(edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).width() - 2 * 2;
}

int LineEditNeed(const QLineEdit *edit, const QString &text)
{
    const QFontMetrics m = edit->fontMetrics();
    return m.horizontalAdvance(text) + 1 + std::max(0, -m.minLeftBearing()) + std::max(0, -m.minRightBearing());
}

// Every text of `window` that its widget shows cut off or scrolled, as
// `QLineEdit "0.0818": 148 px in 119`.
QStringList Misfits(QWidget *window)
{
    QStringList misfits;
    const auto check = [&](QWidget *w, const QString &text, int need, int room) {
        if (need > room)
            misfits << QStringLiteral("%1 \"%2\": %3 px in %4")
                           .arg(w->metaObject()->className(), text)
                           .arg(need)
                           .arg(room);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QFontMetrics m = w->fontMetrics();
        const QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            check(w, label->text(), m.horizontalAdvance(label->text()),
                  label->contentsRect().width() - 2 * label->margin());
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            const auto option = StyleOptionOf<QCheckBox, QStyleOptionButton>(box);
            check(w, box->text(), m.horizontalAdvance(box->text()),
                  style->subElementRect(QStyle::SE_CheckBoxContents, &option, w).width());
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const auto option = StyleOptionOf<QRadioButton, QStyleOptionButton>(radio);
            check(w, radio->text(), m.horizontalAdvance(radio->text()),
                  style->subElementRect(QStyle::SE_RadioButtonContents, &option, w).width());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            const auto option = StyleOptionOf<QPushButton, QStyleOptionButton>(button);
            check(w, button->text(), m.horizontalAdvance(button->text()),
                  style->subElementRect(QStyle::SE_PushButtonContents, &option, w).width());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            const auto option = StyleOptionOf<QGroupBox, QStyleOptionGroupBox>(group);
            const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
            // The style sizes the title's place by the ink of its letters,
            // which is what must not be cut.
            check(w, group->title(), m.boundingRect(group->title()).right() + 1,
                  title.intersected(group->rect()).width());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Every item, not only the current one: the list is the combo's.
            const auto option = StyleOptionOf<QComboBox, QStyleOptionComboBox>(combo);
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                if (combo->isEditable())
                    check(w, item, LineEditNeed(combo->lineEdit(), item), LineEditRoom(combo->lineEdit()));
                else
                    check(w, item, m.horizontalAdvance(item),
                          style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w)
                                  .width() - 2);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !qobject_cast<QComboBox *>(w->parent())) {
            check(w, edit->text(), LineEditNeed(edit, edit->text()), LineEditRoom(edit));
        }
    }
    return misfits;
}

// The width a window manager's title bar needs at the least for the title:
// its text in the title bar font, and the bar's buttons.
int TitleNeed(const QWidget *window)
{
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(window->windowTitle())
        + 3 * window->style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, window);
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oziFirstUseAndPersistence();
    void oziCloseBoxRestoresDefaults();
    void oziChecksOfOk();
    void oziColour();
    void conversionReadsTheOziSettings();
    void waypointProposals_data();
    void waypointProposals();
    void waypointSaveFromTheWindow();
    void helpWithoutPathFile();
    void helpPathFileOfThreeLines();
    void helpBrowse();
    void shippedHelpPage();
    void parameterSets();
    void datumSets_data();
    void datumSets();
    void textsFitTheirWidgets_data();
    void textsFitTheirWidgets();
    void helpNeverWritesThroughALink_data();
    void helpNeverWritesThroughALink();
    void helpPathFileThatIsAPipe();

private:
    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
    QString startDir;
};

void TestDialogs::init()
{
    QLocale::setDefault(QLocale::c());
    startDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QFile::remove(dir.filePath("Spr.pth"));
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestDialogs::cleanup()
{
    delete window;
    QDir::setCurrent(startDir);
}

void TestDialogs::oziFirstUseAndPersistence()
{
    window->Combo2->setCurrentIndex(kWgs84Position);
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi);
        QCOMPARE(ozi->windowTitle(), "Ozi-Properties");
        QCOMPARE(ozi->Text1->palette().color(QPalette::Window), QColor(255, 255, 0));
        QCOMPARE(ozi->Combo1->currentText(), "Над точкой");
        QCOMPARE(ozi->Combo2->currentText(), "  8");
        QVERIFY(!ozi->C_engl->isChecked());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QVERIFY(window->fOzi->isChecked());
    QCOMPARE(window->Combo2->currentIndex(), kKrassovskyPosition);
    QCOMPARE(window->Combo6->currentIndex(), 1);
    QCOMPARE(window->Combo4->currentIndex(), 1);
    QCOMPARE(window->txtCount->text(), "0");

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->Combo1->setCurrentIndex(5);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(window->Combo2->currentIndex(), kWgs84Position); // for a Garmin receiver

    // Hidden by OK, the choices are there the next time.
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi->C_engl->isChecked());
        QCOMPARE(ozi->Combo1->currentIndex(), 5);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QVERIFY(window->oziProperties());
}

void TestDialogs::oziCloseBoxRestoresDefaults()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->close(); // the window's close box
    });
    window->fOzi->trigger();
    QVERIFY(!window->oziProperties());
    QCOMPARE(window->Combo2->currentIndex(), kKrassovskyPosition); // the defaults: no transliteration
    QCOMPARE(WaypointsOf(window->settingsSnapshot()).transliterate, false);

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(!ozi->C_engl->isChecked());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
}

void TestDialogs::oziChecksOfOk()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->Combo2->setEditText(QString());
        ozi->Combo1->setEditText(QString());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    const WaypointSettings s = WaypointsOf(window->settingsSnapshot());
    QCOMPARE(s.fontSize, "  8");
    QCOMPARE(s.placement, 0);

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->Combo1->setEditText("7");  // a typed text selects no position
        ozi->Combo2->setEditText("9");
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(WaypointsOf(window->settingsSnapshot()).placement, -1);
    QCOMPARE(WaypointsOf(window->settingsSnapshot()).fontSize, "9");
}

void TestDialogs::oziColour()
{
    QList<std::optional<QColor>> picks{QColor(10, 20, 30), std::nullopt};
    window->setColourPicker([&](QWidget *, const QColor &) { return picks.takeFirst(); });
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QTest::mouseClick(ozi->cmdColor, Qt::LeftButton);
        QTest::mouseClick(ozi->cmdColor, Qt::LeftButton); // cancelled: unchanged
        QCOMPARE(ozi->Text1->palette().color(QPalette::Window), QColor(10, 20, 30));
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(WaypointsOf(window->settingsSnapshot()).backgroundColour, 10 | (20 << 8) | (30 << 16));
}

void TestDialogs::conversionReadsTheOziSettings()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->Combo1->setCurrentIndex(5); // right-left
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    window->Combo1->setCurrentIndex(kWgs84Position);
    window->Combo5->setCurrentIndex(1);
    window->mnugms1->trigger();
    window->Txt1->setPlainText("ДОМ 55.30155 37.36 150\nСАД 55.3 37.3");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QStringList lines = window->Txt2->toPlainText().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[4], "1,DOM     ,  55.504306 , 37.600000 ,37861.77282,  0, 1, 3,         0,     65535,"
                       "           ,2, 0,    0,   -777,   8, 0,17");
    QVERIFY(lines[5].startsWith("2,SAD     ,"));
    QCOMPARE(lines[5].split(',').at(11), "3");
}

void TestDialogs::waypointProposals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("extension") << "D:\\pts\\route.txt" << "D:\\pts\\route";
    QTest::newRow("dot in a folder") << "C:\\my.data\\points.txt" << "C:\\my.data\\points";
    QTest::newRow("no dot") << "/home/u/points" << "/home/u/points";
    QTest::newRow("long first extension, no second dot") << "/home/u/list.points" << "/home/u/list.points";
    QTest::newRow("no file yet") << "" << "";
}

void TestDialogs::waypointProposals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, proposal);
    QCOMPARE(ProposedWaypointFile(fileName), proposal);
}

void TestDialogs::waypointSaveFromTheWindow()
{
    const QString list = dir.filePath("route.txt");
    WriteAll(list, "P1 55.3 37.3\r\n");
    window->openFile(list);
    OnNextModal([](QWidget *modal) { QTest::mouseClick(qobject_cast<FmOzi *>(modal)->OKButton, Qt::LeftButton); });
    window->fOzi->trigger();
    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    window->Combo5->setCurrentIndex(1);
    window->mnugms1->trigger();
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);

    const QString wpt = dir.filePath("route.wpt");
    dialogs->answers << wpt;
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->proposals.last(), dir.filePath("route"));
    QCOMPARE(dialogs->filters.last(), "OziExplorer (*.wpt);;Text file (*.txt);;GPX (*.gpx);;KML (*.kml);;"
                                      "GeoJSON (*.geojson);;CSV (*.csv);;Трек OziExplorer (*.plt);;"
                                      "Маршрут OziExplorer (*.rte);;All.file (*.*)");
    const QByteArray bytes = ReadAll(wpt);
    // The Ozi dialog's defaults keep "BLH(Kras)": the file names that datum.
    QCOMPARE(window->Combo2->currentIndex(), kKrassovskyPosition);
    QVERIFY(bytes.startsWith("OziExplorer Waypoint File Version 1.1\r\nPulkovo 1942 (1)\r\nReserved 2\r\ngarmin16\r\n1,P1"));
    QVERIFY(bytes.endsWith(", 0,17\r\n\r\n")); // the list ended with a line break

    // A grid target writes the results as text, whatever the notation.
    window->Combo2->setCurrentIndex(k42Zone4Position);
    dialogs->answers << QString();
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->filters.last(),
             "Text file (*.txt);;GPX (*.gpx);;KML (*.kml);;GeoJSON (*.geojson);;CSV (*.csv);;"
             "Трек OziExplorer (*.plt);;Маршрут OziExplorer (*.rte);;All.file (*.*)");
}

void TestDialogs::helpWithoutPathFile()
{
    OnNextModal([this](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QVERIFY(help);
        const QString page = QDir(dir.path()).filePath("HELP/Spravka.htm");
        QCOMPARE(help->windowTitle(), "СПРАВКА:  " + page);
        QCOMPARE(help->cmdBrows->toolTip(), "Вероятный путь к справке:  " + page);
        QCOMPARE(help->WebBr->source().fragment(), "Task");
        // The default page is not in this folder: the page shipped beside the
        // program stands in (as for a program started from the desktop's menu).
        QCOMPARE(help->WebBr->source().toLocalFile(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/HELP/Spravka.htm"));
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(ReadAll(dir.filePath("Spr.pth")), (QDir(dir.path()).filePath("HELP/Spravka.htm") + "\r\n").toUtf8());
}

void TestDialogs::helpPathFileOfThreeLines()
{
    const QString page = dir.filePath("third.htm");
    WriteAll(page, "<html><body><a name=\"Task\"></a>Задачи</body></html>");
    WriteAll(dir.filePath("Spr.pth"), ("first.htm\r\nsecond.htm\r\n" + page + "\r\n").toUtf8());
    OnNextModal([page](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->helpPath(), page);
        QVERIFY(help->WebBr->toPlainText().contains("Задачи"));
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
}

void TestDialogs::helpBrowse()
{
    const QString other = dir.filePath("other.htm");
    WriteAll(other, "<html><body>Другая</body></html>");
    dialogs->answers << other;
    OnNextModal([other](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QTest::mouseClick(help->cmdBrows, Qt::LeftButton);
        QCOMPARE(help->WebBr->source().toLocalFile(), other);
        QVERIFY(!help->windowTitle().contains("other.htm")); // the title keeps the path found at opening
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
    QCOMPARE(dialogs->titles.last(), "Найдите файл справки самостоятельно:");
    QCOMPARE(dialogs->filters.last(), "Файлы *.htm (*.htm)");
    QCOMPARE(ReadAll(dir.filePath("Spr.pth")), (other + "\r\n").toUtf8());

    OnNextModal([other](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->windowTitle(), "СПРАВКА:  " + other);
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
}

void TestDialogs::shippedHelpPage()
{
    // The page shipped with the program, where the default path finds it.
    QDir(dir.path()).mkpath("HELP");
    QFile::copy(QStringLiteral(KVADREL_HELP_PAGE), dir.filePath("HELP/Spravka.htm"));
    OnNextModal([](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        const QString text = help->WebBr->toPlainText();
        QVERIFY(text.contains("Как пересчитать список"));
        QVERIFY(text.contains("Решение ОГЗ"));
        // At the anchor of the tasks: the page is scrolled away from its top.
        QVERIFY(help->WebBr->verticalScrollBar()->value() > 0);
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
}

void TestDialogs::parameterSets()
{
    const QStringList toWgs{"26.3", "-132.6", "-76.3", "-0.22", "-0.4", "-0.9", "-0.12"};
    const QStringList fromWgs{"-26.3", "132.6", "76.3", "0.22", "0.4", "0.9", "0.12"};
    const auto texts = [](Param7 *p) {
        QStringList t;
        for (QLineEdit *e : p->texts) {
            t << e->text();
            if (e->isEnabled())
                return QStringList{"editable"};
        }
        return t;
    };
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p);
        QVERIFY(p->Option1->isChecked());
        QCOMPARE(texts(p), toWgs);
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        QCOMPARE(texts(p), fromWgs);
        OnNextModal([](QWidget *inner) {
            auto *e = qobject_cast<Param_Ell *>(inner);
            QVERIFY(e);
            QCOMPARE(e->texts[0]->text(), "Krassovsky");
            QCOMPARE(e->texts[4]->text(), "0.081813333583468");
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(p->CmdKras, Qt::LeftButton);
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();

    // Hidden by OK: the negated set is still shown.
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p->Option2->isChecked());
        QCOMPARE(texts(p), fromWgs);
        p->close();
    });
    window->mnuF2->trigger();

    // Closed by its box: the start state again.
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p->Option1->isChecked());
        QCOMPARE(texts(p), toWgs);
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();
}

void TestDialogs::datumSets_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal point") << QLocale::c();
    QTest::newRow("Russian desktop, decimal comma") << QLocale(QLocale::Russian, QLocale::Russia);
}

// The set chosen in the parameter window is the one every conversion takes
// from then on, the status line names it, and the user's own set is typed in
// the window's decimal separator, in either direction.
void TestDialogs::datumSets()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    delete window;
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    const QChar decimal = DecimalFromLocale(locale);
    const auto local = [decimal](QStringList texts) {
        for (QString &t : texts)
            t.replace(u'.', decimal);
        return texts;
    };
    const auto texts = [](Param7 *p) {
        QStringList t;
        for (QLineEdit *e : p->texts)
            t << e->text();
        return t;
    };
    const auto editable = [](Param7 *p) {
        return std::all_of(p->texts.begin(), p->texts.end(), [](QLineEdit *e) { return e->isEnabled(); });
    };
    const auto choose = [](QComboBox *combo, int index) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), index);
    };
    // The box must hold the focus for its Tab to leave it: under load the
    // dialog may not yet be the active window when it is typed into.
    const auto retype = [](QLineEdit *box, const QString &text) {
        box->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box->window()));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    // The window's output of one point from 42(zone7) to WGS-84, and the
    // engine's for the same settings and the set `expected`.
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Txt1->setPlainText("6180000 7410000 150");
    const auto converted = [this] {
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        return window->Txt2->toPlainText();
    };
    const auto expected = [this](const geodesy::Similarity &set) {
        ConversionSettings s = window->settingsSnapshot();
        s.datum = set;
        ScriptedPrompter prompter;
        return RunConversion(u"6180000 7410000 150", s, prompter).output;
    };
    const QString builtin = converted();
    QCOMPARE(builtin, expected(geodesy::kKrassovskyToWgs));
    QCOMPARE(window->datumStatusText(), QString());

    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p);
        QStringList items;
        for (int i = 0; i < p->cmbDatum->count(); ++i)
            items << p->cmbDatum->itemText(i);
        QCOMPARE(items, QStringList({"Встроенные", "EPSG:5044 (ГОСТ Р 51794-2008)", "EPSG:15865", "Свои", "ГОСТ 32453-2017"}));
        QCOMPARE(p->cmbDatum->currentIndex(), 0);
        QVERIFY(!editable(p));
        choose(p->cmbDatum, 1);
        QCOMPARE(texts(p), local({"23.57", "-140.95", "-79.8", "0", "-0.35", "-0.79", "-0.22"}));
        QVERIFY(!editable(p));
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        QCOMPARE(texts(p), local({"-23.57", "140.95", "79.8", "0", "0.35", "0.79", "0.22"}));
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();
    QCOMPARE(window->datumStatusText(), "Параметры перехода: EPSG:5044 (ГОСТ Р 51794-2008)");
    const QString epsg5044 = converted();
    QCOMPARE(epsg5044, expected(geodesy::kEpsg5044));
    QVERIFY(epsg5044 != builtin);

    // The user's own: they start as the built-in set, and what is typed is
    // taken when the box is left, with either decimal separator; a key that
    // makes no number is refused, and OK leaves a text that is no number in
    // its box to be mended.
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QCOMPARE(p->cmbDatum->currentIndex(), 1);
        QTest::mouseClick(p->Option1, Qt::LeftButton);
        choose(p->cmbDatum, 3);
        QVERIFY(editable(p));
        QCOMPARE(texts(p), local({"26.3", "-132.6", "-76.3", "-0.22", "-0.4", "-0.9", "-0.12"}));
        retype(p->texts[0], "30.5x ");
        QCOMPARE(p->texts[0]->text(), local({"30.5"}).front());
        retype(p->texts[1], "1-2");
        QCOMPARE(p->texts[1]->text(), "1-2");
        {
            ModalAnswerer answerer({QMessageBox::Ok}); // OK says which field holds no number
            QTest::mouseClick(p->OKButton, Qt::LeftButton);
            QCOMPARE(answerer.shown.size(), 1);
            QCOMPARE(answerer.shown[0].text, "В поле «Преобразование Y (м)» не число: «1-2»");
        }
        QVERIFY(p->isVisible());
        QCOMPARE(p->texts[1]->selectedText(), "1-2");
        retype(p->texts[2], "");
        QCOMPARE(p->texts[2]->text(), "0");
        // Typed the way back, the number goes in negated.
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        QCOMPARE(texts(p), local({"-30.5", "132.6", "0", "0.22", "0.4", "0.9", "0.12"}));
        retype(p->texts[6], local({"0.5"}).front());
        QTest::mouseClick(p->Option1, Qt::LeftButton);
        QCOMPARE(texts(p), local({"30.5", "-132.6", "0", "-0.22", "-0.4", "-0.9", "-0.5"}));
        // Typed and closed by the box without leaving the box: taken too.
        p->texts[5]->setFocus();
        p->texts[5]->selectAll();
        QTest::keyClicks(p->texts[5], "-1");
        p->close();
    });
    window->mnuF2->trigger();
    QCOMPARE(window->datumStatusText(), "Параметры перехода: Свои");
    const geodesy::Similarity own{30.5, -132.6, 0, -0.22, -0.4, -1, -0.5e-6};
    QVERIFY(window->settingsSnapshot().datum == own);
    QCOMPARE(converted(), expected(own));

    // Opened afresh after its close box, the window shows the set in use;
    // the built-in set typed as the user's own converts as the built-in set.
    bool ellipsoidOpened = false;
    const QObject guard; // the timer below ends with this test
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QCOMPARE(p->cmbDatum->currentIndex(), 3);
        QVERIFY(editable(p));
        QCOMPARE(texts(p), local({"30.5", "-132.6", "0", "-0.22", "-0.4", "-1", "-0.5"}));
        const QStringList typed = local({"26.3", "-132.6", "-76.3", "-0.22", "-0.4", "-0.9", "-0.12"});
        for (int i = 0; i < 6; ++i)
            retype(p->texts[i], typed[i]);
        // Enter in a box is OK. Before, it opened the ellipsoid's window,
        // the first button; that window is closed here if it shows.
        QTimer::singleShot(500, &guard, [&ellipsoidOpened] {
            if (auto *e = qobject_cast<Param_Ell *>(QApplication::activeModalWidget())) {
                ellipsoidOpened = true;
                e->OKButton->click();
            }
        });
        p->texts[6]->setFocus();
        p->texts[6]->selectAll();
        QTest::keyClicks(p->texts[6], typed[6]);
        QTest::keyClick(p->texts[6], Qt::Key_Return);
        QVERIFY(!p->isVisible());
    });
    window->mnuF2->trigger();
    QVERIFY(!ellipsoidOpened);
    QCOMPARE(converted(), builtin);

    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        choose(p->cmbDatum, 0);
        QVERIFY(!editable(p));
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();
    QCOMPARE(window->datumStatusText(), QString());
    QCOMPARE(converted(), builtin);
    QLocale::setDefault(QLocale::c());
}

void TestDialogs::textsFitTheirWidgets_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<qreal>("scale");
    for (const char *dialog : {"Param7", "Param_Ell", "FmOzi"}) {
        for (const qreal scale : {1.0, 2.0})
            QTest::addRow("%s at %d %%", dialog, qRound(scale * 100)) << QString::fromLatin1(dialog) << scale;
    }
}

// Before, a window manager cut the title of Param7 to "Параметры перевода...ета",
// and the eccentricity in Param_Ell showed as ".081813333583468".
void TestDialogs::textsFitTheirWidgets()
{
    QFETCH(QString, dialog);
    QFETCH(qreal, scale);
    const ScaledFont font(scale);
    bool checked = false;
    const auto checkFit = [&](QWidget *modal) {
        QCOMPARE(modal->objectName(), dialog);
        const QStringList misfits = Misfits(modal);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join("; ")));
        const int titleNeed = TitleNeed(modal);
        QVERIFY2(modal->width() >= titleNeed,
                 qPrintable(QStringLiteral("%1 px for a title that needs %2").arg(modal->width()).arg(titleNeed)));
        checked = true;
    };
    if (dialog == "FmOzi") {
        OnNextModal([&](QWidget *modal) {
            checkFit(modal);
            QTest::mouseClick(qobject_cast<FmOzi *>(modal)->OKButton, Qt::LeftButton);
        });
        window->fOzi->trigger();
    } else {
        OnNextModal([&](QWidget *modal) {
            auto *p = qobject_cast<Param7 *>(modal);
            QVERIFY(p);
            if (dialog == "Param7") {
                checkFit(p);
                QTest::mouseClick(p->Option2, Qt::LeftButton); // the other set, in the locale's format
                const QStringList misfits = Misfits(p);
                QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join("; ")));
            } else {
                OnNextModal([&](QWidget *inner) {
                    checkFit(inner);
                    QTest::mouseClick(qobject_cast<Param_Ell *>(inner)->OKButton, Qt::LeftButton);
                });
                QTest::mouseClick(p->CmdKras, Qt::LeftButton);
            }
            QTest::mouseClick(p->OKButton, Qt::LeftButton);
        });
        window->mnuF2->trigger();
    }
    QVERIFY(checked);
}

void TestDialogs::helpNeverWritesThroughALink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QByteArray>("targetBytes");
    QTest::addColumn<QString>("helpPath");
    const QString defaultPage = QDir(dir.path()).filePath("HELP/Spravka.htm");
    const QString linkedPage = dir.filePath("linked.htm");
    WriteAll(linkedPage, "<html><body>Справка</body></html>");
    QTest::newRow("dangling link") << false << QByteArray() << defaultPage;
    QTest::newRow("link to an empty file") << true << QByteArray() << defaultPage;
    QTest::newRow("link to a path file") << true << (linkedPage + "\r\n").toUtf8() << linkedPage;
}

// Before, F1 with a dangling link named Spr.pth created the link's target,
// and "Обзор" rewrote the file a link named.
void TestDialogs::helpNeverWritesThroughALink()
{
    QFETCH(bool, targetExists);
    QFETCH(QByteArray, targetBytes);
    QFETCH(QString, helpPath);
    QDir(dir.path()).mkpath("elsewhere");
    const QString target = dir.filePath("elsewhere/paths");
    QFile::remove(target);
    if (targetExists)
        WriteAll(target, targetBytes);
    const QString link = dir.filePath("Spr.pth");
    if (!QFile::link(target, link))
        QSKIP("This file system has no symbolic links");

    const QString other = dir.filePath("other.htm");
    WriteAll(other, "<html><body>Другая</body></html>");
    dialogs->answers << other;
    OnNextModal([helpPath](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->helpPath(), helpPath); // read through the link
        const QUrl shown = help->WebBr->source();
        QTest::mouseClick(help->cmdBrows, Qt::LeftButton);
        // The path cannot be remembered: as for any failed write, the command ends.
        QCOMPARE(help->WebBr->source(), shown);
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(dialogs->titles.size(), 1); // "Обзор" was clicked

    const QFileInfo linkInfo(link);
    QVERIFY(linkInfo.isSymLink());
    QCOMPARE(linkInfo.symLinkTarget(), target);
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(ReadAll(target), targetBytes);
    // Nor a temporary file left beside the target.
    QCOMPARE(QDir(dir.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden).size(), targetExists ? 1 : 0);
}

// Before, F1 waited for ever for something to write into the pipe.
void TestDialogs::helpPathFileThatIsAPipe()
{
#ifndef Q_OS_UNIX
    QSKIP("Named pipes in a folder are POSIX's");
#else
    const QString pipe = dir.filePath("Spr.pth");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    OnNextModal([this](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->helpPath(), QDir(dir.path()).filePath("HELP/Spravka.htm"));
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
    const QFileInfo info(pipe);
    QVERIFY(info.exists() && !info.isFile()); // still the pipe, not replaced
#endif
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
