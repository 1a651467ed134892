#include "ui/main_window.h"

#include "engine/conversion.h"
#include "engine/coord_system.h"
#include "engine/tasks.h"
#include "formats/point_source.h"
#include "formats/point_writers.h"
#include "text/file_saving.h"
#include "text/numbers.h"
#include "text/text_decoding.h"
#include "ui/background_conversion.h"
#include "ui/file_formats.h"
#include "ui/help_window.h"
#include "ui/message_prompter.h"
#include "ui/pane_text.h"
#include "ui/sketch_window.h"
#include "ui/status_label.h"
#include "ui/system_chooser.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QToolButton>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kvadrel::ui {

namespace {

// The settings of a run whose points the picture shows.
ConversionSettings Drawn(ConversionSettings settings)
{
    settings.recordSketch = true;
    return settings;
}

// The layout rules were made for the outer size of the designed window. The
// client area below the menu plus the design's frame (borders, title bar,
// menu) stands for it, so the controls fit the same way whatever the
// desktop's decorations are.
constexpr int kFrameWidth = 120;  // twips: two borders
constexpr int kFrameHeight = 705; // twips: title bar, menu and borders
constexpr int kToolbarHeight = 405;
constexpr int kToolButtonWidth = 345;

// The toolbar's lists and boxes as designed (twips).
constexpr int kCombo1Left = 1200;
constexpr int kCombo1Width = 1215; // Combo2 likewise
constexpr int kCombo3Left = 2400;  // Combo5 likewise
constexpr int kCombo3Width = 1695; // Combo4 likewise
constexpr int kText1Width = 855;
// The rules' vertical sums: the panes are the window's height less these.
constexpr int kPaneMargins = 1615;
constexpr int kStartBelowPane = 200; // ">>" is this much shorter than the panes

constexpr int kLast1942Zone = 7; // list items above it take a waypoint save

// The system lists: after their items, the chooser of every system and the
// systems chosen through it. Each item's data is its system's position.
const QString kOtherSystems = QStringLiteral("Другие системы…");
constexpr int kChooserItem = -1; // the data of "Другие системы…", which stands for no system
const QString kRecentSystemsKey = QStringLiteral("systems/recent");

// A list emptied by New can be brought back with Ctrl+Z up to this size
// (characters); a longer one gives its memory back at once instead.
constexpr qsizetype kMostUndoableNew = 1024 * 1024;

// The memory the panes freed goes back to the system, so that a large list
// emptied does not keep the window's size.
void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// "1 строка", "3 строки", "5 строк": a count of lines as Russian says it.
QString LinesCount(qint64 n)
{
    const qint64 tens = n % 100, ones = n % 10;
    const char16_t *word = u"строк";
    if (ones == 1 && tens != 11)
        word = u"строка";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"строки";
    return QString::number(n) + u' ' + QString::fromUtf16(word);
}

// The lines of a pane's text: the empty line after the last line's end is none.
qint64 LinesIn(const QPlainTextEdit *pane)
{
    const QTextDocument *document = pane->document();
    const qint64 blocks = document->blockCount();
    return blocks > 1 && document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

const QString kTitle = QStringLiteral("Kvadrel_07");

// The files Save results writes besides the list, and Open reads.
const QString kPointFileFilters = QStringLiteral("GPX (*.gpx);;KML (*.kml);;GeoJSON (*.geojson);;CSV (*.csv)");
const QString kPointFilesOpened = QStringLiteral("GPX, KML, GeoJSON, CSV (*.gpx *.kml *.geojson *.json *.csv)");
constexpr qint64 kPointFileBlock = 256 * 1024; // bytes of a point file read at a time

// The text up to the end of its first `lines` lines (lines separated by CR LF).
QStringView FirstLines(QStringView text, qint64 lines)
{
    qsizetype end = 0;
    for (qint64 n = 0; n < lines; ++n) {
        const qsizetype next = text.indexOf(u"\r\n", end);
        if (next < 0)
            return text;
        end = next + 2;
    }
    return text.first(std::max<qsizetype>(0, end - 2));
}

// The file a symbolic link at `path` names, or empty when `path` is no link.
QString LinkTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() ? info.symLinkTarget() : QString();
}

// A message as a sentence: its first letter capital.
QString Sentence(const QString &text)
{
    return text.isEmpty() ? text : text.first(1).toUpper() + text.sliced(1);
}
const QString kProgressFormat = QStringLiteral("%v из %m"); // lines done of all

const QStringList kGridLayouts{QStringLiteral(" X; Y; H"), QStringLiteral(" Name; X;Y;H"),
                               QStringLiteral(" X; Y")};
const QStringList kGeodeticLayouts{QStringLiteral("Lat; Long; H"), QStringLiteral("Name;Lat;Long;H"),
                                   QStringLiteral("Lat; Long")};

// A drag or a drop that brings a local file.
bool DropsAFile(const QEvent *event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    const QMimeData *data = static_cast<const QDropEvent *>(event)->mimeData();
    return data->hasUrls() && data->urls().value(0).isLocalFile();
}

// The width at which an editable list or a box shows each of `texts` whole,
// from its font and its style's frame and button.
int WidthShowing(const QWidget *box, const QStringList &texts)
{
    // Qt's line edits keep 2 pixels either side of the text, and the cursor.
    constexpr int kEditMargins = 2 * 2 + 1;
    const auto *list = qobject_cast<const QComboBox *>(box);
    const QFontMetrics metrics = list ? list->lineEdit()->fontMetrics() : box->fontMetrics();
    int text = 0;
    for (const QString &t : texts)
        text = std::max(text, metrics.horizontalAdvance(t));
    int frame = 0;
    if (list) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = true;
        option.rect = QRect(0, 0, 1000, list->sizeHint().height());
        frame = option.rect.width()
            - list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(box); edit && edit->hasFrame()) {
        frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    }
    return text + kEditMargins + frame;
}

QStringList ItemTexts(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

int WidthShowing(const QComboBox *list) { return WidthShowing(list, ItemTexts(list)); }

// The names of the systems beyond the lists' items: a system list is as wide
// as the widest, so that the toolbar stays as it is whichever are chosen.
QStringList CatalogueNames()
{
    QStringList names;
    for (int p = kCatalogueFirst; p < kCatalogueFirst + CatalogueCount(); ++p)
        names << SystemItemText(p, {});
    return names;
}

int WidthShowing(const QWidget *box, const QString &text) { return WidthShowing(box, QStringList{text}); }

// The item and menu entry of a user system not defined yet.
QString UnsetUserSystemText() { return QCoreApplication::translate("kvadrel::ui::Form1", "New..."); }

// A system list's item text: a user system not defined yet in the
// language of the window.
QString ListItemText(int position, const UserSystems &users)
{
    // The first one's item stands a blank in, as it always has.
    if (position == kFirstUserPosition && !users.first)
        return QCoreApplication::translate("kvadrel::ui::Form1", " New...");
    if (position == kSecondUserPosition && !users.second)
        return UnsetUserSystemText();
    return SystemItemText(position, users);
}

QAction *AddItem(QMenu *menu, const QString &caption, const char *name, QActionGroup *group = nullptr)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    if (group) {
        action->setCheckable(true);
        group->addAction(action);
    }
    return action;
}

// A radio item of a Format group; its data is the setting it stands for.
template <typename Setting>
QAction *AddChoice(QMenu *menu, const QString &caption, const char *name, QActionGroup *group, Setting setting)
{
    QAction *action = AddItem(menu, caption, name, group);
    action->setData(int(setting));
    return action;
}

// The setting of a Format group's checked item; `none` while no item is checked.
template <typename Setting>
Setting CheckedSetting(const QActionGroup *group, Setting none)
{
    const QAction *checked = group->checkedAction();
    return checked ? Setting(checked->data().toInt()) : none;
}

// A Format group's item that stands for `setting` checked, if it may be.
void CheckSetting(QActionGroup *group, int setting)
{
    for (QAction *item : group->actions()) {
        if (item->data().toInt() == setting && item->isEnabled())
            item->setChecked(true);
    }
}

QMenu *AddMenu(QMenu *parent, const QString &caption, const char *name)
{
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1StringView(name));
    return menu;
}

QActionGroup *Group(QObject *parent)
{
    auto *group = new QActionGroup(parent);
    group->setExclusive(true);
    return group;
}

} // namespace

Form1::Form1(std::unique_ptr<FileDialogs> dialogs, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(std::move(dialogs)),
      numP_(DecimalFromLocale(QLocale()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    buildMenus();
    buildControls();
    connectControls();

    recentSystems_ = RecentSystemsNamed(RememberedSettings().value(kRecentSystemsKey).toStringList());
    showRecentSystems();
    // Start: every list at its first item, its handler run as a choice would.
    Combo1->setCurrentIndex(0);
    onSourceSystem(0);
    Combo2->setCurrentIndex(0);
    onTargetSystem(0);
    Combo3->setCurrentIndex(0);
    Combo4->setCurrentIndex(0);

    const QSize client(toPixels(kDesignWidth - kFrameWidth), toPixels(kDesignHeight - kFrameHeight));
    resize(client.width(), client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    fitListPopups();
    applyLayout();
    // Then the choices of the last run, where it left them.
    restore(ReadWindowMemory(RememberedSettings()));
    // The first keys typed go into the list.
    Txt1->setFocus();
}

Form1::~Form1()
{
    // A run still going is cancelled, its thread waited for, while the panes
    // it writes to are there.
    delete run_;
}

int Form1::toPixels(int twips) const
{
    return TwipsToPixels(twips, logicalDpiX());
}

void Form1::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuFile = bar->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuClose = AddItem(mnuFile, tr("&New"), "mnuClose");
    mnuOpen = AddItem(mnuFile, tr("&Open..."), "mnuOpen");
    mnuRecent = AddMenu(mnuFile, QStringLiteral("Последние &файлы"), "mnuRecent");
    mnuSave = AddItem(mnuFile, tr("&Save"), "mnuSave");
    mnuClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSvAs = AddItem(mnuFile, tr("Save &as..."), "mnuSvAs");
    mnuSvAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFile->addSeparator();
    mnuSvRez = AddItem(mnuFile, tr("Save &Results"), "mnuSvRez");
    mnuSvRez->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuCopyRez = AddItem(mnuFile, QStringLiteral("&Копировать результаты"), "mnuCopyRez");
    mnuCopyRez->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    mnuFile->addSeparator();
    mnuExit = AddItem(mnuFile, tr("E&xit"), "mnuExit");
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnuF = bar->addMenu(tr("F&ormat"));
    mnuF->setObjectName(QStringLiteral("mnuF"));
    mnuRun = AddItem(mnuF, QStringLiteral("&Пересчитать  >>"), "mnuRun");
    // F5 first: the menu shows it.
    mnuRun->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                          QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    mnuSwap = AddItem(mnuF, QStringLiteral("По&менять местами исходную и выходную СК"), "mnuSwap");
    mnuSwap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuF->addSeparator();
    mnuFBegin = AddMenu(mnuF, QStringLiteral("&Lat,Long исходные"), "mnuFBegin");
    anglesIn_ = Group(this);
    mnuGGG_0 = AddChoice(mnuFBegin, QStringLiteral("gg.ggggggggg"), "mnuGGG_0", anglesIn_, AnglesIn::Degrees);
    mnugms1 = AddChoice(mnuFBegin, QStringLiteral("gg.mmssssss"), "mnugms1", anglesIn_, AnglesIn::PackedDms);
    mnugms2 = AddChoice(mnuFBegin, QStringLiteral("gg°mm'ss.ssss"), "mnugms2", anglesIn_, AnglesIn::Dms);
    mnuAshtech = AddChoice(mnuFBegin, tr("&Ashtech Report"), "mnuAshtech", anglesIn_, AnglesIn::Ashtech);
    mnuTrimble = AddChoice(mnuFBegin, tr("&Trimble Report"), "mnuTrimble", anglesIn_, AnglesIn::Trimble);
    mnugms2->setChecked(true);
    mnuFBeginX = AddMenu(mnuF, QStringLiteral("&X , Y  исходные"), "mnuFBeginX");
    xyIn_ = Group(this);
    Stand = AddChoice(mnuFBeginX, QStringLiteral("&Стандартный"), "Stand", xyIn_, XYNotation::Standard);
    max1 = AddChoice(mnuFBeginX, QStringLiteral("&Полный"), "max1", xyIn_, XYNotation::Full);
    min1 = AddChoice(mnuFBeginX, QStringLiteral("&Краткий"), "min1", xyIn_, XYNotation::Short);
    Stand->setChecked(true);
    mnuF->addSeparator();
    mnuFExit = AddMenu(mnuF, QStringLiteral("L&at,Long на выходе"), "mnuFExit");
    anglesOut_ = Group(this);
    mnuGGG = AddChoice(mnuFExit, tr("gg.ggg (for ArcView)"), "mnuGGG", anglesOut_, AnglesOut::Degrees);
    mnugms1_ = AddChoice(mnuFExit, QStringLiteral("gg.mmssssss"), "mnugms1_", anglesOut_, AnglesOut::PackedDms);
    mnugms2_ = AddChoice(mnuFExit, QStringLiteral("gg°mm'ss.ssss"), "mnugms2_", anglesOut_, AnglesOut::Dms);
    fOzi = AddChoice(mnuFExit, tr("Format &OziExplorer"), "fOzi", anglesOut_, AnglesOut::Ozi);
    mnugms2_->setChecked(true);
    mnuFExitX = AddMenu(mnuF, QStringLiteral("X , &Y на выходе"), "mnuFExitX");
    xyOut_ = Group(this);
    StandEnd = AddChoice(mnuFExitX, QStringLiteral("&Стандартный"), "StandEnd", xyOut_, XYNotation::Standard);
    MaxEnd = AddChoice(mnuFExitX, QStringLiteral("&Полный"), "MaxEnd", xyOut_, XYNotation::Full);
    MinEnd = AddChoice(mnuFExitX, QStringLiteral("&Краткий"), "MinEnd", xyOut_, XYNotation::Short);
    MaxEnd->setChecked(true);
    mnuF->addSeparator();
    mnu_ctr_count = AddItem(mnuF, QStringLiteral("П&устые строки"), "mnu_ctr_count");
    mnu_ctr_count->setCheckable(true);

    mnuTools = bar->addMenu(tr("&Tasks"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuOGZ = AddItem(mnuTools, QStringLiteral("&Решение ОГЗ"), "mnuOGZ");
    mnuSketch = AddItem(mnuTools, QStringLiteral("&Схема"), "mnuSketch");
    mnuSketch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuTrap = AddMenu(mnuTools, QStringLiteral("Расчет &трапеций"), "mnuTrap");
    // Every scale's sheets; the two first offered keep their names.
    const auto sheetItem = [this](const char *name, SheetScale scale) {
        QAction *item = AddItem(mnuTrap, ScaleText(scale), name);
        sheetItems_.append({item, scale});
        return item;
    };
    sheetItem("tr1000000", SheetScale::k1000000);
    sheetItem("tr500000", SheetScale::k500000);
    tr200 = sheetItem("tr200", SheetScale::k200000);
    tr50 = sheetItem("tr50", SheetScale::k100000);
    sheetItem("tr50000", SheetScale::k50000);
    sheetItem("tr25000", SheetScale::k25000);
    sheetItem("tr10000", SheetScale::k10000);
    sheetItem("tr5000", SheetScale::k5000);
    sheetItem("tr2000", SheetScale::k2000);
    mnuCorners = AddItem(mnuTools, QStringLiteral("&Углы листа"), "mnuCorners");
    mnuMySist = AddMenu(mnuTools, QStringLiteral("Редакция своей С&К"), "mnuMySist");
    mnuMySist1 = AddItem(mnuMySist, UnsetUserSystemText(), "mnuMySist1");
    mnuMySist2 = AddItem(mnuMySist, UnsetUserSystemText(), "mnuMySist2");
    mnuMySist1->setEnabled(false);
    mnuMySist2->setEnabled(false);

    mnuHelp = bar->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuF1 = AddItem(mnuHelp, QStringLiteral("&Вызов справки"), "mnuF1");
    mnuF1->setShortcut(QKeySequence(Qt::Key_F1));
    mnuF2 = AddItem(mnuHelp, QStringLiteral("&Параметры перехода между эллипсоидами"), "mnuF2");
}

void Form1::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);

    const auto pane = [&](const char *name) {
        auto *edit = new QPlainTextEdit(central);
        edit->setObjectName(QLatin1StringView(name));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return edit;
    };
    Txt1 = pane("Txt1");
    Txt2 = pane("Txt2");
    Txt_Trap = pane("Txt_Trap");
    Txt_Trap->hide();
    for (QPlainTextEdit *edit : {Txt1, Txt2, Txt_Trap}) {
        edit->viewport()->installEventFilter(this);
        edit->installEventFilter(this);
    }

    CmdStart = new QPushButton(QStringLiteral(">>"), central);
    CmdStart->setObjectName(QStringLiteral("CmdStart"));
    CmdStart->setToolTip(QStringLiteral("Расчет новых координат"));
    CmdExit = new QPushButton(tr("Exit"), central);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setToolTip(QStringLiteral("Закрыть программу"));

    Toolbar1 = new QWidget(central);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    const auto toolButton = [&](const char *key, const QString &tip, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(Toolbar1);
        button->setObjectName(QLatin1StringView(key));
        button->setToolTip(tip);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        // The toolbar is worked by the mouse; its commands have their keys.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    tbNew = toolButton("New", QStringLiteral("Создать "), QStyle::SP_FileIcon);
    tbOpen = toolButton("Open", QStringLiteral("Открыть "), QStyle::SP_DialogOpenButton);
    tbSave = toolButton("Save", QStringLiteral("Сохранить"), QStyle::SP_DialogSaveButton);
    tbPlaceholder = new QWidget(Toolbar1);
    tbSaveRez = toolButton("SaveRez", QStringLiteral("Сохранить результаты вычислений"),
                           QStyle::SP_DriveFDIcon);
    tbSketch = toolButton("tbSketch", QStringLiteral("Схема точек"), QStyle::SP_FileDialogContentsView);
    tbSwap = toolButton("tbSwap", QStringLiteral("Поменять местами исходную и выходную СК (Ctrl+R)"), QStyle::SP_BrowserReload);
    tbSwap->setIcon({});
    tbSwap->setText(QStringLiteral("⇄"));

    const auto combo = [&](const char *name, const QStringList &items) {
        auto *box = new QComboBox(Toolbar1);
        box->setObjectName(QLatin1StringView(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        // Show an item from its start, as a list that was just chosen from.
        connect(box, &QComboBox::currentIndexChanged, box, [box] { box->lineEdit()->home(false); });
        // An open list shows its items whole.
        box->view()->setTextElideMode(Qt::ElideNone);
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        return box;
    };
    Combo1 = combo("Combo1", {});
    Combo2 = combo("Combo2", {});
    for (QComboBox *list : {Combo1, Combo2}) {
        for (int p = 0; p < SystemItemCount({}); ++p)
            list->addItem(ListItemText(p, {}), p);
        list->addItem(kOtherSystems, kChooserItem);
    }
    Combo3 = combo("Combo3", kGridLayouts);
    Combo4 = combo("Combo4", kGridLayouts);
    Combo5 = combo("Combo5", kGeodeticLayouts);
    Combo6 = combo("Combo6", kGeodeticLayouts);
    Combo5->hide();
    Combo6->hide();

    txtCount = new QLineEdit(QStringLiteral("0"), Toolbar1);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    txtCount->setAlignment(Qt::AlignCenter);
    txtCount->installEventFilter(this);
    txtCount->hide();
    Text1 = new QLineEdit(QStringLiteral("доп.строк"), Toolbar1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->hide();

    // The count or the stop reason stays until the next command: a label of
    // its own, which the menus' hover messages do not erase.
    status_ = new StatusLabel(statusBar());
    status_->setObjectName(QStringLiteral("status"));
    statusBar()->addWidget(status_, 1);
    progress_ = new QProgressBar(statusBar());
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setFormat(kProgressFormat);
    statusBar()->addPermanentWidget(progress_);
    progress_->hide();
    datumStatus_ = new QLabel(statusBar());
    datumStatus_->setObjectName(QStringLiteral("datumStatus"));
    statusBar()->addPermanentWidget(datumStatus_);
    datumStatus_->hide();

    // Reading order: the source side, ">>", the target side.
    QWidget *order[] = {Combo1, Combo3, Combo5, Txt1, CmdStart, Combo2, Combo4, Combo6, txtCount, Txt2, Txt_Trap, CmdExit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form1::connectControls()
{
    connect(CmdStart, &QPushButton::clicked, this, &Form1::runConversion);
    connect(Txt1, &QPlainTextEdit::textChanged, this, [this] { paneHoldsPointFile_ = false; });
    // The menu's item works wherever the focus is, the button's enabled state with it.
    connect(mnuRun, &QAction::triggered, CmdStart, &QPushButton::click);
    connect(mnuSwap, &QAction::triggered, this, &Form1::swapSides);
    connect(tbSwap, &QToolButton::clicked, mnuSwap, &QAction::trigger);
    connect(mnuCopyRez, &QAction::triggered, this, &Form1::copyResults);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey_->setEnabled(false);
    connect(cancelKey_, &QShortcut::activated, this, [this] {
        if (run_)
            run_->cancel();
    });

    connect(mnuClose, &QAction::triggered, this, &Form1::newList);
    connect(mnuOpen, &QAction::triggered, this, &Form1::open);
    connect(mnuSave, &QAction::triggered, this, &Form1::save);
    connect(mnuSvAs, &QAction::triggered, this, [this] { saveAs(fileName_); });
    connect(mnuSvRez, &QAction::triggered, this, &Form1::saveResults);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // Toolbar buttons by their keys: the same commands as the menu.
    connect(tbNew, &QToolButton::clicked, mnuClose, &QAction::trigger);
    connect(tbOpen, &QToolButton::clicked, mnuOpen, &QAction::trigger);
    connect(tbSave, &QToolButton::clicked, mnuSave, &QAction::trigger);
    connect(tbSaveRez, &QToolButton::clicked, mnuSvRez, &QAction::trigger);
    connect(tbSketch, &QToolButton::clicked, mnuSketch, &QAction::trigger);
    connect(mnuSketch, &QAction::triggered, this, &Form1::showSketch);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) { onSystemItem(Combo1, index); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int index) { onSystemItem(Combo2, index); });
    // The layout lists of each side mirror each other; a list set to the
    // position it holds raises nothing, so the pairs do not loop.
    connect(Combo3, &QComboBox::currentIndexChanged, Combo5, &QComboBox::setCurrentIndex);
    connect(Combo5, &QComboBox::currentIndexChanged, Combo3, &QComboBox::setCurrentIndex);
    connect(Combo4, &QComboBox::currentIndexChanged, Combo6, &QComboBox::setCurrentIndex);
    connect(Combo6, &QComboBox::currentIndexChanged, Combo4, &QComboBox::setCurrentIndex);

    connect(mnuTrimble, &QAction::triggered, this, &Form1::onTrimble);
    connect(mnuAshtech, &QAction::triggered, this, &Form1::onAshtech);
    connect(fOzi, &QAction::triggered, this, &Form1::onOziFormat);
    connect(mnu_ctr_count, &QAction::triggered, this, &Form1::onExtraLines);
    connect(mnu_ctr_count, &QAction::triggered, this, &Form1::applyLayout);
    connect(mnuF1, &QAction::triggered, this, &Form1::showHelp);
    connect(mnuOGZ, &QAction::triggered, this, &Form1::runInverseProblem);
    for (const auto &item : sheetItems_) {
        const SheetScale scale = item.second;
        connect(item.first, &QAction::triggered, this, [this, scale] { runSheetTask(scale); });
    }
    connect(mnuCorners, &QAction::triggered, this, &Form1::runCornersTask);
    connect(mnuMySist1, &QAction::triggered, this, [this] { EditMySys(UserSlot::First); });
    connect(mnuMySist2, &QAction::triggered, this, [this] { EditMySys(UserSlot::Second); });
    connect(mnuF2, &QAction::triggered, this, &Form1::showParameters);
}

void Form1::applyChoices(const WindowMemory &m)
{
    // The systems first: their handlers set the notations they allow, which
    // the chosen ones then replace where they are allowed.
    standOn(Combo1, m.source);
    standOn(Combo2, m.target);
    Combo3->setCurrentIndex(int(m.layoutIn));
    Combo4->setCurrentIndex(int(m.layoutOut));
    CheckSetting(anglesIn_, int(m.anglesIn));
    CheckSetting(xyIn_, int(m.xyIn));
    CheckSetting(anglesOut_, int(m.anglesOut));
    CheckSetting(xyOut_, int(m.xyOut));
}

void Form1::restore(const WindowMemory &m)
{
    applyChoices(m);
    txtCount->setText(m.extraLines);
    if (m.extraLinesShown != mnu_ctr_count->isChecked()) {
        mnu_ctr_count->setChecked(m.extraLinesShown);
        onExtraLines();
    }
    if (m.datum.set != DatumSet::Builtin || m.datum.own != datum_.own)
        setDatum(m.datum);
    userSystemList_ = m.userSystemList;
    recentFiles_ = m.recentFiles;
    showRecentFiles();
    if (!m.geometry.isEmpty())
        restoreGeometry(m.geometry);
    applyLayout();
}

void Form1::standOn(QComboBox *list, int position)
{
    // A system beyond the lists' items is shown in them as the one the list stands on.
    if (indexOfPosition(list, position) < 0) {
        if (!IsCataloguePosition(position))
            return;
        shownPosition(list) = position;
        showRecentSystems();
    }
    list->setCurrentIndex(indexOfPosition(list, position));
}

WindowMemory Form1::memory() const
{
    // The choices as a conversion reads them, and what only the window keeps.
    const ConversionSettings s = settingsSnapshot();
    WindowMemory m;
    m.source = s.source;
    m.target = s.target;
    m.layoutIn = s.layoutIn;
    m.layoutOut = s.layoutOut;
    m.anglesIn = s.anglesIn;
    m.xyIn = s.xyIn;
    m.anglesOut = s.anglesOut;
    m.xyOut = s.xyOut;
    m.extraLinesShown = mnu_ctr_count->isChecked();
    m.extraLines = txtCount->text();
    m.datum = datum_;
    m.geometry = saveGeometry();
    m.userSystemList = userSystemList_;
    m.recentFiles = recentFiles_;
    return m;
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!mayDiscardWork()) {
        event->ignore();
        return;
    }
    QSettings settings = RememberedSettings();
    WriteWindowMemory(settings, memory());
    if (sketch_)
        sketch_->close();
    QMainWindow::closeEvent(event);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

Form1::ToolbarWidths Form1::toolbarWidths() const
{
    // Each control is as wide as the design made it, or as its longest text
    // needs in this font.
    const auto px = [this](int twips) { return toPixels(twips); };
    ToolbarWidths w;
    const QStringList catalogue = CatalogueNames();
    w.Combo1 = std::max(px(kCombo1Width), WidthShowing(Combo1, ItemTexts(Combo1) + catalogue));
    w.Combo2 = std::max(px(kCombo1Width), WidthShowing(Combo2, ItemTexts(Combo2) + catalogue));
    w.Combo3 = std::max(px(kCombo3Width), WidthShowing(Combo3));
    w.Combo4 = std::max(px(kCombo3Width), WidthShowing(Combo4));
    w.Combo5 = std::max(px(kCombo6Width), WidthShowing(Combo5));
    w.Combo6 = std::max(px(kCombo6Width), WidthShowing(Combo6));
    w.txtCount = std::max(px(kTxtCountWidth), WidthShowing(txtCount, QStringLiteral("00")));
    w.Text1 = std::max(px(kText1Width), WidthShowing(Text1, Text1->text()));
    return w;
}

Form1::ToolbarPlaces Form1::placeToolbar(const MainLayout &l, const ToolbarWidths &widths) const
{
    // A control made wider moves the ones to its right along, so the
    // arrangement stays.
    const auto px = [this](int twips) { return toPixels(twips); };
    const int w1 = widths.Combo1, w2 = widths.Combo2, w3 = widths.Combo3, w4 = widths.Combo4,
              w5 = widths.Combo5, w6 = widths.Combo6, wCount = widths.txtCount, wText1 = widths.Text1;

    const int shift1 = w1 - px(kCombo1Width);
    const int shift2 = w2 - px(kCombo1Width);
    const int shift6 = std::max(w4, w6) - px(kCombo6Width);
    const int shiftCount = wCount - px(kTxtCountWidth);
    ToolbarPlaces t;
    t.Combo1 = {px(kCombo1Left), w1};
    t.Combo3 = {px(kCombo3Left) + shift1, w3};
    t.Combo5 = {px(kCombo3Left) + shift1, w5};
    t.Combo2 = {px(l.combo2Left), w2};
    t.Combo4 = {px(l.combo4Left) + shift2, w4};
    t.Combo6 = {px(l.combo6Left) + shift2, w6};
    t.txtCount = {px(l.txtCountLeft) + shift2 + shift6, wCount};
    t.Text1 = {px(l.text1Left) + shift2 + shift6 + shiftCount, wText1};
    t.saveRezLeft = 3 * px(kToolButtonWidth) + px(l.placeholderWidth);
    t.sketchLeft = t.saveRezLeft - px(kToolButtonWidth);
    t.swapLeft = t.sketchLeft - px(kToolButtonWidth);
    return t;
}

QSize Form1::minimumClientSize(const ToolbarWidths &widths) const
{
    // The narrowest window in which the rules place every control shown
    // within it, none over another. Below 8000 twips the rules leave the
    // right-hand lists where the last wider window had them, so the search
    // starts above that.
    const int height = kDesignHeight;
    int w = 8001;
    for (; w < 10 * kDesignWidth; ++w) {
        const ToolbarPlaces t = placeToolbar(LayOut(w, height, MainLayout{}), widths);
        const int client = toPixels(w - kFrameWidth);
        const int leftEnd = std::max(t.Combo1.end(), Combo3->isHidden() ? t.Combo5.end() : t.Combo3.end());
        int rightEnd = std::max(t.Combo2.end(), Combo4->isHidden() ? t.Combo6.end() : t.Combo4.end());
        if (!Text1->isHidden())
            rightEnd = std::max(rightEnd, t.Text1.end());
        if (leftEnd <= t.swapLeft && rightEnd <= client)
            break;
    }
    // The panes show a few lines and ">>" its caption.
    const auto tw = [this](int pixels) { return PixelsToTwips(pixels, logicalDpiX()); };
    const int paneHeight = std::max(tw(Txt1->minimumSizeHint().height()),
                                    tw(CmdStart->sizeHint().height()) + kStartBelowPane);
    const int h = kPaneMargins + paneHeight;
    // One pixel more than the rules need absorbs the rounding to twips.
    return {toPixels(w - kFrameWidth) + 1, toPixels(h - kFrameHeight) + 1};
}

void Form1::applyLayout()
{
    const ToolbarWidths widths = toolbarWidths();
    const QSize minimum = minimumClientSize(widths);
    const QSize outer(minimum.width(), minimum.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (minimumSize() != outer)
        setMinimumSize(outer);

    const auto twips = [this](int px) { return PixelsToTwips(px, logicalDpiX()); };
    const QWidget *central = centralWidget();
    layout_ = LayOut(twips(central->width()) + kFrameWidth, twips(central->height()) + kFrameHeight, layout_);

    const auto place = [this](QWidget *w, const TwipRect &r) {
        w->setGeometry(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height));
    };
    place(Txt1, layout_.Txt1);
    place(Txt2, layout_.Txt2);
    place(Txt_Trap, layout_.Txt_Trap);
    place(CmdStart, layout_.CmdStart);
    place(CmdExit, layout_.CmdExit);

    const int barHeight = toPixels(kToolbarHeight);
    Toolbar1->setGeometry(0, 0, central->width(), barHeight);
    const int button = toPixels(kToolButtonWidth);
    tbNew->setGeometry(0, 0, button, barHeight);
    tbOpen->setGeometry(button, 0, button, barHeight);
    tbSave->setGeometry(2 * button, 0, button, barHeight);
    tbPlaceholder->setGeometry(3 * button, 0, toPixels(layout_.placeholderWidth), barHeight);
    tbSaveRez->setGeometry(3 * button + toPixels(layout_.placeholderWidth), 0, button, barHeight);

    const ToolbarPlaces t = placeToolbar(layout_, widths);
    tbSketch->setGeometry(t.sketchLeft, 0, button, barHeight);
    tbSwap->setGeometry(t.swapLeft, 0, button, barHeight);
    const auto onBar = [&](QWidget *w, Span span) {
        const int h = std::min(w->sizeHint().height(), barHeight);
        w->setGeometry(span.left, (barHeight - h) / 2, span.width, h);
    };
    onBar(Combo1, t.Combo1);
    onBar(Combo3, t.Combo3);
    onBar(Combo5, t.Combo5);
    onBar(Combo2, t.Combo2);
    onBar(Combo4, t.Combo4);
    onBar(Combo6, t.Combo6);
    onBar(txtCount, t.txtCount);
    onBar(Text1, t.Text1);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCount && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only keys that type a character count, as a key press would.
        if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || key->key() == Qt::Key_Delete)
            return false;
        const QChar c = key->text().at(0);
        if (c < u'0' || c > u'9' || txtCount->text().size() >= 2) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    for (QPlainTextEdit *edit : {Txt1, Txt2, Txt_Trap}) {
        if (watched == edit && event->type() == QEvent::KeyPress) {
            // TAB is a character in the panes (it separates fields); Ctrl+Tab
            // and Ctrl+Shift+Tab leave them.
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && key->modifiers().testFlag(Qt::ControlModifier)) {
                focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
                return true;
            }
        }
        // A file dropped onto a pane opens into the input pane as Open does.
        if (watched == edit->viewport() && DropsAFile(event)) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (run_) {
                drop->ignore(); // not while a run reads the input pane
                return true;
            }
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop)
                openAsked(drop->mimeData()->urls().value(0).toLocalFile());
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // A typed text that names no item gives way to the item in use.
        for (QComboBox *list : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6}) {
            if (watched == list || watched == list->lineEdit())
                settleTypedText(list);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::settleTypedText(QComboBox *list)
{
    const QString typed = list->currentText();
    if (typed == list->itemText(list->currentIndex()))
        return;
    const int named = list->findText(typed, Qt::MatchFixedString);
    if (named >= 0) {
        list->setCurrentIndex(named);
    } else if (list == Combo1 || list == Combo2) {
        // A system beyond the list's items, typed by its name or its code,
        // is chosen as through "Другие системы…".
        const std::optional<int> position = FindSystem(typed, users_);
        if (position && IsCataloguePosition(*position)) {
            rememberSystem(*position);
            list->setCurrentIndex(indexOfPosition(list, *position));
        }
    }
    // Also when it names the item already chosen, in other letter case.
    list->setEditText(list->itemText(list->currentIndex()));
    list->lineEdit()->home(false);
}

int Form1::positionOf(const QComboBox *list) const
{
    const int index = list->currentIndex();
    return index < 0 ? -1 : list->itemData(index).toInt();
}

int Form1::indexOfPosition(const QComboBox *list, int position) const
{
    return list->findData(position);
}

int &Form1::shownPosition(const QComboBox *list)
{
    return list == Combo1 ? sourceShown_ : targetShown_;
}

bool Form1::isGeodetic(int position) const
{
    return SystemAt(position, users_).ProjType == ProjType::Geodetic;
}

void Form1::onSystemItem(QComboBox *list, int index)
{
    if (MySysState == RebuildingLists)
        return;
    const int position = index < 0 ? -1 : list->itemData(index).toInt();
    if (position == kChooserItem && index >= 0) {
        chooseOtherSystem(list);
        return;
    }
    const int before = shownPosition(list);
    shownPosition(list) = position;
    if (list == Combo1)
        onSourceSystem(position);
    else
        onTargetSystem(position);
    // A user system not defined yet is defined as it is chosen; cancelled,
    // the list goes back to the system it stood on.
    if (!offerUserSystem(position) && before != position && indexOfPosition(list, before) >= 0)
        list->setCurrentIndex(indexOfPosition(list, before));
}

void Form1::chooseOtherSystem(QComboBox *list)
{
    const int before = shownPosition(list);
    SystemChooser chooser(AllSystems(users_), before, this);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    const int position = chosen ? chooser.chosen() : before;
    if (chosen && IsCataloguePosition(position))
        rememberSystem(position);
    const int index = indexOfPosition(list, position);
    if (position == before) {
        // The list stands where it stood; nothing was chosen anew.
        const QSignalBlocker block(list);
        list->setCurrentIndex(index);
        list->lineEdit()->home(false);
    } else {
        list->setCurrentIndex(index);
    }
}

void Form1::rememberSystem(int position)
{
    recentSystems_ = WithRecentSystem(recentSystems_, position);
    RememberedSettings().setValue(kRecentSystemsKey, RecentSystemNames(recentSystems_));
    showRecentSystems();
}

void Form1::showRecentSystems()
{
    for (QComboBox *list : {Combo1, Combo2}) {
        const QSignalBlocker block(list);
        const int current = positionOf(list);
        const int chooser = indexOfPosition(list, kChooserItem);
        while (list->count() > chooser + 1)
            list->removeItem(list->count() - 1);
        // A list keeps the system it stands on, also when five others have
        // been chosen since; it leaves at a later change of the recent ones.
        QList<int> shown = recentSystems_;
        if (const int standing = shownPosition(list); IsCataloguePosition(standing) && !shown.contains(standing))
            shown << standing;
        for (const int p : shown)
            list->addItem(SystemItemText(p, users_), p);
        list->setCurrentIndex(indexOfPosition(list, current));
        list->lineEdit()->home(false);
    }
    fitListPopups();
}

void Form1::onSourceSystem(int position)
{
    if (MySysState == RebuildingLists)
        return;
    const bool geodetic = isGeodetic(position);
    Combo5->setVisible(geodetic);
    Combo3->setVisible(!geodetic);
    // The inverse problem is one of the plane.
    mnuOGZ->setEnabled(!geodetic && SystemAt(position, users_).ProjType != ProjType::Geocentric);
    // M64, the 1947 and 1953 systems and the user systems are read in their
    // standard notation only.
    const bool restricted = !ShortAndFullIn(position);
    min1->setEnabled(!restricted);
    max1->setEnabled(!restricted);
    if (restricted)
        Stand->setChecked(true);
}

void Form1::onTargetSystem(int position)
{
    if (MySysState == RebuildingLists)
        return;
    const bool geodetic = isGeodetic(position);
    Combo6->setVisible(geodetic);
    Combo4->setVisible(!geodetic);
    const bool restricted = !ShortAndFullOut(position);
    MinEnd->setEnabled(!restricted);
    MaxEnd->setEnabled(!restricted);
    if (restricted)
        StandEnd->setChecked(true);
    else
        MaxEnd->setChecked(true);
}

bool Form1::offerUserSystem(int position)
{
    const bool firstNew = MySysState == NoUserSystem && position == kFirstUserPosition;
    const bool secondNew = position == kSecondUserPosition && !users_.second;
    if (!firstNew && !secondNew)
        return true;
    if (!EditMySys(firstNew ? UserSlot::First : UserSlot::Second))
        return false;
    (firstNew ? mnuMySist1 : mnuMySist2)->setEnabled(true);
    MaxEnd->setEnabled(true);
    return true;
}

bool Form1::EditMySys(UserSlot slot)
{
    const bool first = slot == UserSlot::First;
    QAction *entry = first ? mnuMySist1 : mnuMySist2;
    std::optional<UserSystem> &user = first ? users_.first : users_.second;
    const int p = first ? kFirstUserPosition : kSecondUserPosition;
    // A list that stands on the system now stands on it under its new name.
    const bool sourceOnIt = positionOf(Combo1) == p;
    const bool targetOnIt = positionOf(Combo2) == p;

    if (!mySist_) {
        mySist_ = std::make_unique<MySist>(numP_, *dialogs_, this);
        // Its Load proposes the list file loaded last, in this run or before.
        if (!userSystemList_.isEmpty())
            mySist_->setListFile(userSystemList_);
        connect(mySist_.get(), &MySist::listFileChosen, this, [this](const QString &path) {
            userSystemList_ = path;
            QSettings settings = RememberedSettings();
            WriteUserSystemList(settings, path);
        });
    }
    // Until the first system is defined its dialog keeps what it showed last;
    // after that, and always for the second, it shows the stored record.
    if (!first || MySysState != NoUserSystem) {
        const CoordSystem record = user ? user->record : CoordSystem{};
        mySist_->setFields(RecordFields(entry->text(), record, numP_));
        mySist_->dLmy = record.CMeridian;
    }
    // Cancelled (its close box, Escape), the dialog has put back what it
    // showed, and the system stays as it was.
    if (mySist_->exec() != QDialog::Accepted)
        return false;

    const QString name = mySist_->NameMy->text();
    MySysState = RebuildingLists;
    for (QComboBox *list : {Combo1, Combo2}) {
        const QSignalBlocker block(list);
        const int at = list->currentIndex();
        // The user systems' items stand at their positions.
        list->removeItem(p);
        list->insertItem(p, name, p);
        list->setCurrentIndex((list == Combo1 ? sourceOnIt : targetOnIt) ? p : at);
    }

    const UserRecord stored = BuildUserRecord(mySist_->fields(), mySist_->dLmy, numP_);
    user = UserSystem{name, stored.record};
    if (!stored.unreadable.isEmpty())
        ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай"),
                       QStringLiteral("Не число, принято 0: %1").arg(stored.unreadable.join(QStringLiteral(", "))));

    entry->setText(name);
    // The first system defined, the lists offer a second, before "Другие системы…".
    if (first && indexOfPosition(Combo1, kSecondUserPosition) < 0) {
        for (QComboBox *list : {Combo1, Combo2}) {
            const QSignalBlocker block(list);
            list->insertItem(kSecondUserPosition, UnsetUserSystemText(), kSecondUserPosition);
        }
    }
    MySysState = UserSystemDefined;
    // A new name may be longer than every item before it.
    fitListPopups();
    applyLayout();
    return true;
}

void Form1::fitListPopups()
{
    // An open list is as wide as its widest item, its scroll bar and frame.
    for (QComboBox *list : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6}) {
        QAbstractItemView *view = list->view();
        const int frame = 2 * view->frameWidth();
        const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        view->setMinimumWidth(view->sizeHintForColumn(0) + frame + bar);
    }
}

void Form1::onTrimble()
{
    // Receivers report WGS-84, one named point a line.
    Combo1->setCurrentIndex(kWgs84Position);
    Combo5->setCurrentIndex(int(Layout::NameXYH));
}

void Form1::onAshtech()
{
    Combo1->setCurrentIndex(kWgs84Position);
}

void Form1::onOziFormat()
{
    ShowPersistent(ozi_, this, colourPicker_);
    // Transliterated names are meant for a receiver, which works in WGS-84.
    const bool forGarmin = ozi_ && ozi_->C_engl->isChecked();
    Combo2->setCurrentIndex(forGarmin ? kWgs84Position : kKrassovskyPosition);
    Combo6->setCurrentIndex(int(Layout::NameXYH));
    txtCount->setText(QStringLiteral("0"));
}

void Form1::showHelp()
{
    FrmHelp help(*dialogs_, QStringLiteral("Task"), this);
    help.exec();
}

void Form1::showParameters()
{
    // Created with the set in use, which outlives it.
    if (!param7_) {
        param7_ = std::make_unique<Param7>(datum_, numP_, this);
        connect(param7_.get(), &Param7::datumChosen, this, &Form1::setDatum);
    }
    ExecPersistent(param7_);
}

void Form1::setDatum(const DatumChoice &choice)
{
    datum_ = choice;
    // Until a run says which it took, the line names the set chosen.
    showDatumSet(datum_.set);
}

void Form1::showDatumStatus(DatumShifts shifts)
{
    // A run on one datum took no set at all.
    switch (shifts) {
    case DatumShifts::Gost: return showDatumSet(DatumSet::Gost);
    case DatumShifts::Chosen: return showDatumSet(datum_.set);
    case DatumShifts::None: break;
    }
    showDatumSet(DatumSet::Builtin);
}

void Form1::showDatumSet(DatumSet set)
{
    const bool builtin = set == DatumSet::Builtin;
    datumStatus_->setText(builtin ? QString() : QStringLiteral("Параметры перехода: ") + DatumCaption(set));
    datumStatus_->setVisible(!builtin);
}

QString Form1::datumStatusText() const
{
    return datumStatus_->isHidden() ? QString() : datumStatus_->text();
}

void Form1::onExtraLines()
{
    const bool shown = mnu_ctr_count->isChecked();
    txtCount->setVisible(shown);
    Text1->setVisible(shown);
}

ConversionSettings Form1::settingsSnapshot() const
{
    ConversionSettings s;
    s.source = positionOf(Combo1);
    s.target = positionOf(Combo2);
    s.layoutIn = Layout(std::max(0, Combo3->currentIndex()));
    s.layoutOut = Layout(std::max(0, Combo4->currentIndex()));
    s.xyIn = CheckedSetting(xyIn_, XYNotation::Standard);
    s.xyOut = CheckedSetting(xyOut_, XYNotation::Standard);
    s.anglesIn = CheckedSetting(anglesIn_, AnglesIn::Dms);
    s.anglesOut = CheckedSetting(anglesOut_, AnglesOut::Dms);
    s.decimal = numP_;
    s.extraLines = ExtraLinesCount(txtCount->text(), s.decimal);
    s.users = users_;
    s.carry = carry_;
    // Settings of Ozi properties never opened are their defaults.
    s.writers = PointWriters(PointFileFormat::Text, ozi_ ? ozi_->settings() : WaypointSettings{});
    s.datum = DatumParameters(datum_);
    s.gostDatum = datum_.set == DatumSet::Gost;
    s.pointFileLines = paneHoldsPointFile_;
    return s;
}

Form1::LastConversion Form1::paneConversion() const
{
    LastConversion last;
    last.settings = settingsSnapshot();
    last.rawInput = Txt1->document()->toRawText();
    return last;
}

void Form1::runConversion()
{
    if (run_)
        return;
    Txt_Trap->hide();
    if (Txt1->document()->blockCount() > backgroundThreshold_) {
        startBackgroundRun();
        return;
    }
    LastConversion last = paneConversion();
    RecordingPrompter prompter(std::make_unique<MessageBoxPrompter>(this), last.answers);
    ConversionResult result = RunConversion(RawTextWithCrLf(last.rawInput), Drawn(last.settings), prompter);
    carry_ = result.carry;
    showResults(result.output);
    showDatumStatus(ShiftsOfRun(last.settings));
    lastConversion_ = std::move(last);
    keepSketch(std::move(result.sketch), result.points);

    showOutcome(result.points, result.stop);
}

void Form1::startBackgroundRun()
{
    const qint64 lines = LinesIn(Txt1);
    // The pane's text is read here; the run turns it into its input.
    LastConversion last = paneConversion();
    run_ = new BackgroundConversion([raw = last.rawInput] { return RawTextWithCrLf(raw); }, lines, Drawn(last.settings),
                                    std::make_unique<RecordingPrompter>(std::make_unique<MessageBoxPrompter>(this),
                                                                        last.answers),
                                    this);
    lastConversion_ = std::move(last);
    // The output pane shows the output as it comes, and keeps it if the run
    // is cancelled.
    runOutput_ = std::make_unique<PaneAppender>(Txt2);
    connect(run_, &BackgroundConversion::output, this, [this](const QString &piece) { runOutput_->append(piece); });
    connect(run_, &BackgroundConversion::progressed, this,
            [this](qint64 done) { progress_->setValue(int(std::min<qint64>(done, progress_->maximum()))); });
    connect(run_, &BackgroundConversion::finished, this, &Form1::finishBackgroundRun);

    progress_->setRange(0, int(lines));
    progress_->setValue(0);
    // Wide enough for its text at the end, and its frame.
    const QString total = QString::number(lines);
    const QString longest = QString(kProgressFormat).replace(QStringLiteral("%v"), total).replace(QStringLiteral("%m"), total);
    const QFontMetrics metrics = progress_->fontMetrics();
    progress_->setMinimumWidth(metrics.horizontalAdvance(longest) + 4 * metrics.averageCharWidth());
    progress_->show();
    showStatus(QStringLiteral("Идёт пересчёт. Esc — прервать"));
    lockForRun(true);
    run_->start();
}

void Form1::finishBackgroundRun()
{
    BackgroundConversion *run = std::exchange(run_, nullptr);
    runOutput_.reset();
    ConversionResult result = run->takeResult();
    const std::optional<qint64> interruptedAt = run->interruptedAt();
    run->deleteLater(); // it is still sending the signal that called this
    carry_ = result.carry;
    progress_->hide();
    lockForRun(false);
    resultsUnsaved_ = !Txt2->document()->isEmpty();
    if (interruptedAt && lastConversion_)
        lastConversion_->linesRead = *interruptedAt - 1;
    keepSketch(std::move(result.sketch), result.points);
    if (lastConversion_)
        showDatumStatus(ShiftsOfRun(lastConversion_->settings));
    if (interruptedAt)
        showInterruption(*interruptedAt, result.points);
    else
        showOutcome(result.points, result.stop);
}

void Form1::lockForRun(bool running)
{
    // What would start another run, or change the input, the settings or the
    // output of the one going on, waits for its end. The panes can still be
    // scrolled, selected and copied from.
    CmdStart->setEnabled(!running);
    Toolbar1->setEnabled(!running);
    for (QAction *action : {mnuClose, mnuOpen, mnuSave, mnuSvAs, mnuSvRez, mnuF->menuAction(), mnuTools->menuAction()})
        action->setEnabled(!running);
    Txt1->setReadOnly(running);
    Txt2->setReadOnly(running);
    cancelKey_->setEnabled(running);
}

QString Form1::statusText() const
{
    return status_->fullText();
}

void Form1::showStatus(const QString &text)
{
    status_->setFullText(text);
}

void Form1::showOutcome(qint64 points, const std::optional<ConversionStop> &stop)
{
    const QString converted = QStringLiteral("Пересчитано точек: %1").arg(points);
    if (!stop) {
        showStatus(converted);
        return;
    }
    const QString reason = stop->reason.endsWith(u'.') ? stop->reason : stop->reason + u'.';
    showStatus(QStringLiteral("Строка %1: %2 %3").arg(stop->line).arg(reason, converted));
    showInputLine(stop->line);
}

void Form1::showInterruption(qint64 line, qint64 points)
{
    showStatus(QStringLiteral("Прервано на строке %1. Пересчитано точек: %2").arg(line).arg(points));
    showInputLine(line);
}

void Form1::showInputLine(qint64 line)
{
    // The cursor of the input pane goes to the line where the run ended.
    const QTextBlock block = Txt1->document()->findBlockByNumber(int(line - 1));
    if (block.isValid()) {
        Txt1->setTextCursor(QTextCursor(block));
        Txt1->centerCursor();
    }
}

void Form1::runSheetTask(SheetScale scale)
{
    lastConversion_.reset();
    const int target = Combo2->currentIndex();
    Combo2->setCurrentIndex(kKrassovskyPosition);
    mnugms1_->setChecked(true); // packed DMS, and it stays so
    MessageBoxPrompter prompter(this);
    const ConversionSettings settings = Drawn(settingsSnapshot());
    SheetsResult result = RunSheetTask(PaneContents(Txt1), settings, scale, prompter);
    showDatumStatus(ShiftsOfRun(settings)); // the sheets are named on СК-42's latitude and longitude
    keepSketch(std::move(result.conversion.sketch), result.conversion.points);
    carry_ = result.conversion.carry;
    showResults(result.conversion.output);
    SetPaneText(Txt_Trap, result.sheets);
    Txt_Trap->show();
    Txt_Trap->raise();
    Combo2->setCurrentIndex(target);
    showOutcome(result.conversion.points, result.stop);
}

void Form1::runCornersTask()
{
    lastConversion_.reset();
    Txt_Trap->hide();
    const ConversionSettings settings = Drawn(settingsSnapshot());
    ConversionResult result = RunCornersTask(PaneContents(Txt1), settings);
    // The corners go from СК-42's latitude and longitude in degrees.
    ConversionSettings corners = settings;
    corners.source = kKrassovskyPosition;
    corners.anglesIn = AnglesIn::Degrees;
    showDatumStatus(ShiftsOfRun(corners));
    keepSketch(std::move(result.sketch), result.points);
    showResults(result.output);
    showOutcome(result.points, result.stop);
}

void Form1::keepSketch(QList<SketchPoint> points, qint64 converted)
{
    sketchPoints_ = std::move(points);
    sketchConverted_ = converted;
    // An open Схема follows the conversions.
    if (sketch_ && sketch_->isVisible())
        sketch_->setPoints(sketchPoints_, sketchConverted_);
}

void Form1::showSketch()
{
    if (!sketch_)
        sketch_ = std::make_unique<SketchWindow>(*dialogs_, this);
    sketch_->setPoints(sketchPoints_, sketchConverted_);
    sketch_->show();
    sketch_->raise();
    sketch_->activateWindow();
}

void Form1::runInverseProblem()
{
    lastConversion_.reset();
    Txt_Trap->hide();
    const ConversionResult result = RunInverseProblem(PaneContents(Txt1), settingsSnapshot());
    showResults(result.output);
    showOutcome(result.points, result.stop);
}

void Form1::showResults(const QString &text)
{
    SetPaneText(Txt2, text);
    resultsUnsaved_ = !text.isEmpty();
}

bool Form1::mayDiscardWork()
{
    // Yes saves, and a save cancelled or failed keeps everything; No lets
    // the work go; Cancel keeps everything.
    const auto settled = [this](const QString &question, bool (Form1::*saveIt)()) {
        switch (ShowMessageBox(this, QMessageBox::Question, QStringLiteral("Внимание!"), question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, {}, QMessageBox::Yes)) {
        case QMessageBox::Yes: return (this->*saveIt)();
        case QMessageBox::No: return true;
        default: return false;
        }
    };
    // An empty list loses nothing, however it came to be empty.
    if (Txt1->document()->isModified() && !Txt1->document()->isEmpty()
        && !settled(QStringLiteral("Сохранить изменения в списке точек?"), &Form1::save))
        return false;
    return !resultsUnsaved_ || Txt2->document()->isEmpty()
        || settled(QStringLiteral("Сохранить результаты пересчёта?"), &Form1::saveResults);
}

void Form1::newList()
{
    if (!mayDiscardWork())
        return;
    lastConversion_.reset();
    // A list of a usual size goes as an edit that Ctrl+Z brings back; a
    // larger one gives back its memory.
    if (Txt1->document()->characterCount() <= kMostUndoableNew) {
        QTextCursor all(Txt1->document());
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    } else {
        Txt1->clear();
    }
    Txt1->document()->setModified(false);
    Txt2->clear();
    resultsUnsaved_ = false;
    Txt_Trap->clear();
    Txt_Trap->hide();
    keepSketch({}, 0);
    GiveBackFreedMemory();
    Txt1->setFocus();
    setWindowTitle(kTitle);
    fileName_.clear();
    fileLink_.clear();
    fileEncoding_ = FileEncoding::Cp1251;
    fileReadWhole_ = true;
    showStatus({});
}

void Form1::open()
{
    if (!mayDiscardWork())
        return;
    const QString path = dialogs_->openFile(
        this, {}, tr("(*.txt)") + QStringLiteral(";;") + kPointFilesOpened + QStringLiteral(";;") + tr("All (*.*)"),
        lastDialogName_);
    if (path.isEmpty())
        return;
    lastDialogName_ = path;
    openFile(path);
}

void Form1::openAsked(const QString &path)
{
    if (mayDiscardWork())
        openFile(path);
}

void Form1::openFile(const QString &path)
{
    // Only a plain file is read: opening a named pipe would wait for a
    // writer, and a device may never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        complain(QStringLiteral("Не удалось открыть файл %1: это не обычный файл").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A list opens into the panes emptied first, and a file that cannot be
    // read leaves them so.
    const auto startList = [this, &path] {
        fileName_ = path;
        fileLink_ = LinkTarget(path);
        // Until the whole file is in the pane, Save must not write over it.
        fileReadWhole_ = false;
        Txt1->clear();
        setWindowTitle(QStringLiteral("Kvadrel07 : ") + QFileInfo(path).fileName());
        Txt2->clear();
        lastConversion_.reset();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        startList();
        complain(QStringLiteral("Не удалось открыть файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    FileInput input(file);
    PointSource source(input, kPointFileBlock, numP_);
    if (!source.readHeadAtOnce(paneCapacity_ + 1)) {
        startList();
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // A GPX, KML, GeoJSON or CSV file, whatever its name, becomes a list.
    const PointFileFormat format = source.detected();
    if (format != PointFileFormat::Text) {
        openPointFile(path, source, format);
        return;
    }
    startList();

    // More than the pane holds: the whole lines that fit, and a word.
    PaneRead read = source.readForPane(format, paneCapacity_);
    const bool tooLarge = read.tooLarge;
    const PaneText pane = PaneFromFile(read.list);
    read.list = QByteArray();
    fileEncoding_ = pane.encoding;
    SetPaneText(Txt1, pane.text);
    Txt1->document()->setModified(false);
    resultsUnsaved_ = false;
    fileReadWhole_ = !tooLarge;
    rememberFile(path);
    showStatus(QStringLiteral("Открыт файл %1 (%2)").arg(QFileInfo(path).fileName(), LinesCount(LinesIn(Txt1))));
    if (tooLarge) {
        ShowMessageBox(this, QMessageBox::NoIcon, QStringLiteral("Ай-ай-ай..."), QStringLiteral(" Слишком большой файл"));
    }
}

void Form1::openPointFile(const QString &path, PointSource &source, PointFileFormat format)
{
    // Read whole before anything changes: a file that cannot be read leaves
    // the panes and the settings as they were.
    PaneRead read = source.readForPane(format, paneCapacity_);
    if (read.readFailed) {
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), source.errorString()));
        return;
    }
    const bool tooLarge = read.tooLarge;
    if (read.error) {
        // Line 0 is the file as a whole, a file of no points.
        const PointFileError &e = *read.error;
        const QString where = e.line > 0 ? QStringLiteral("строка %1: ").arg(e.line) : QString();
        complain(QStringLiteral("Не удалось прочитать файл %1: %2%3")
                     .arg(QDir::toNativeSeparators(path), where, e.reason));
        return;
    }
    QString &lines = read.lines; // the whole lines that fit

    // The list stands in the pane: Save writes it as a list, under a name of
    // its own, never over the file it came from.
    const QFileInfo info(path);
    fileName_ = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
    fileLink_.clear();
    fileReadWhole_ = false;
    fileEncoding_ = FileEncoding::Utf8;
    setWindowTitle(QStringLiteral("Kvadrel07 : ") + info.fileName());
    Txt_Trap->hide();
    Txt2->clear();
    lastConversion_.reset();
    if (!read.grid) {
        Combo1->setCurrentIndex(kWgs84Position);
        mnuGGG_0->setChecked(true);
    }
    Combo3->setCurrentIndex(int(Layout::NameXYH));
    lines.chop(2); // the pane's last line is the last point's
    SetPaneText(Txt1, lines);
    Txt1->document()->setModified(false);
    resultsUnsaved_ = false;
    paneHoldsPointFile_ = true;
    rememberFile(path);
    showStatus(QStringLiteral("Прочитано точек из файла %1: %2").arg(FormatName(format)).arg(read.points));
    if (tooLarge)
        ShowMessageBox(this, QMessageBox::NoIcon, QStringLiteral("Ай-ай-ай..."), QStringLiteral(" Слишком большой файл"));
}

bool Form1::save()
{
    if (!fileName_.isEmpty() && !fileReadWhole_) {
        // The pane holds only part of the file, or nothing of it: a new name.
        return saveAs(fileName_);
    }
    if (!fileName_.isEmpty()) {
        if (!mayWriteThroughLink()) {
            showStatus(QStringLiteral("Не сохранено: ") + QFileInfo(fileName_).fileName());
            return false;
        }
        if (!writeFile(fileName_, FileFromPane(PaneContents(Txt1), fileEncoding_)))
            return false;
        fileLink_ = LinkTarget(fileName_);
        Txt1->document()->setModified(false);
        rememberFile(fileName_);
        return true;
    }
    return saveAs(ProposedFileName(PaneContents(Txt1)));
}

bool Form1::saveAs(const QString &proposal)
{
    const QString path =
        dialogs_->saveFile(this, tr("(*.*)") + QStringLiteral(";;Текстовый файл (*.txt)"), proposal, {});
    if (path.isEmpty())
        return false;
    lastDialogName_ = path;
    fileName_ = path;
    fileLink_ = LinkTarget(path); // chosen as it stands, a link or not
    setWindowTitle(QStringLiteral("XY/XY : ") + QFileInfo(path).fileName());
    if (!writeFile(path, FileFromPane(PaneContents(Txt1), fileEncoding_)))
        return false;
    fileReadWhole_ = true;
    Txt1->document()->setModified(false);
    rememberFile(path);
    return true;
}

bool Form1::saveResults()
{
    // After a sheet task the sheet names cover the results: they are what is saved.
    const QPlainTextEdit *shown = Txt_Trap->isHidden() ? Txt2 : Txt_Trap;
    // OziExplorer's waypoints are of the lists' items only: a system beyond
    // them never has its results written as a waypoint file.
    const int target = positionOf(Combo2);
    if (shown == Txt2 && target > kLast1942Zone && !IsCataloguePosition(target) && fOzi->isChecked()) {
        // A name without an extension gets the waypoint file's.
        const FileDialogs::SaveChoice choice = dialogs_->chooseSaveFile(
            this, QStringLiteral("OziExplorer (*.wpt);;") + tr("Text file (*.txt)") + QStringLiteral(";;")
                      + kPointFileFilters + QStringLiteral(";;") + tr("All.file (*.*)"),
            ProposedWaypointFile(fileName_), QStringLiteral("wpt"));
        return !choice.path.isEmpty() && saveShown(choice, Txt2);
    }
    // A name typed without an extension under the text filter gets ".txt".
    const FileDialogs::SaveChoice choice = dialogs_->chooseSaveFile(
        this, tr("Text file (*.txt)") + QStringLiteral(";;") + kPointFileFilters + QStringLiteral(";;") + tr("All.file (*.*)"),
        lastDialogName_, QStringLiteral("txt"));
    if (choice.path.isEmpty())
        return false;
    lastDialogName_ = choice.path;
    return saveShown(choice, shown);
}

bool Form1::saveShown(const FileDialogs::SaveChoice &choice, const QPlainTextEdit *pane)
{
    bool saved = false;
    if (const PointFileFormat format = SavedFileFormat(choice.path, choice.filter); format != PointFileFormat::Text)
        saved = savePointFile(choice.path, format);
    else
        saved = writeFile(choice.path, FileFromPane(PaneContents(pane), FileEncoding::Cp1251));
    if (saved)
        resultsUnsaved_ = false;
    return saved;
}

void Form1::copyResults()
{
    // What the pane's own copy would give of the whole of it.
    const QPlainTextEdit *shown = Txt_Trap->isHidden() ? Txt2 : Txt_Trap;
    QString text = shown->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    QGuiApplication::clipboard()->setText(text);
    showStatus(QStringLiteral("Результаты скопированы (%1)").arg(LinesCount(LinesIn(shown))));
}

void Form1::swapSides()
{
    // The target becomes the source with its layout and notations, and the
    // other way round; what one side has and the other has not is its
    // default there (the receivers' reports are read only, OziExplorer's
    // waypoints written only).
    const WindowMemory now = memory();
    if (now.source < 0 || now.target < 0)
        return;
    WindowMemory swapped = now;
    swapped.source = now.target;
    swapped.target = now.source;
    swapped.layoutIn = now.layoutOut;
    swapped.layoutOut = now.layoutIn;
    switch (now.anglesOut) {
    case AnglesOut::Degrees: swapped.anglesIn = AnglesIn::Degrees; break;
    case AnglesOut::PackedDms: swapped.anglesIn = AnglesIn::PackedDms; break;
    case AnglesOut::Dms:
    case AnglesOut::Ozi: swapped.anglesIn = AnglesIn::Dms; break;
    }
    switch (now.anglesIn) {
    case AnglesIn::Degrees: swapped.anglesOut = AnglesOut::Degrees; break;
    case AnglesIn::PackedDms: swapped.anglesOut = AnglesOut::PackedDms; break;
    case AnglesIn::Dms:
    case AnglesIn::Ashtech:
    case AnglesIn::Trimble: swapped.anglesOut = AnglesOut::Dms; break;
    }
    swapped.xyIn = now.xyOut;
    swapped.xyOut = now.xyIn;
    applyChoices(swapped);
    showStatus(QStringLiteral("Исходная и выходная СК поменялись местами"));
}

void Form1::rememberFile(const QString &path)
{
    recentFiles_ = WithRecentFile(recentFiles_, path);
    QSettings settings = RememberedSettings();
    WriteRecentFiles(settings, recentFiles_);
    showRecentFiles();
}

void Form1::showRecentFiles()
{
    mnuRecent->clear();
    for (qsizetype i = 0; i < recentFiles_.size(); ++i) {
        const QString path = recentFiles_[i];
        // "&1 name" with the folder after it: the number is its key.
        QAction *item = mnuRecent->addAction(QStringLiteral("&%1 %2  (%3)")
                                                 .arg(i + 1)
                                                 .arg(QFileInfo(path).fileName(),
                                                      QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        connect(item, &QAction::triggered, this, [this, path] { openAsked(path); });
    }
    mnuRecent->setEnabled(!recentFiles_.isEmpty());
}

bool Form1::savePointFile(const QString &path, PointFileFormat format)
{
    // The points of the conversion the output pane shows, converted again
    // into the file with the answers given then.
    if (!lastConversion_ || !Txt_Trap->isHidden()) {
        complain(QStringLiteral("Файл %1 пишется из результатов пересчёта: сначала нажмите «>>»").arg(FormatName(format)));
        return false;
    }
    ConversionSettings settings = lastConversion_->settings;
    settings.writers = PointWriters(format);
    if (const QString problem = FileFormatProblem(settings); !problem.isEmpty()) {
        complain(Sentence(problem) + u'.');
        return false;
    }
    const QString input = RawTextWithCrLf(lastConversion_->rawInput);
    const QStringView read = lastConversion_->linesRead ? FirstLines(input, *lastConversion_->linesRead) : QStringView(input);
    ReplayingPrompter answers(*lastConversion_->answers);
    const ConversionResult result = RunConversion(read, settings, answers);
    return writeFile(path, result.output.toUtf8()); // UTF-8, its lines ending with CR LF
}

bool Form1::mayWriteThroughLink()
{
    // A file that has become a link since it was opened or saved would be
    // written where the link points: the user says whether that is meant,
    // and Enter keeps the file where the link points as it is.
    const QString target = LinkTarget(fileName_);
    if (target.isEmpty() || target == fileLink_)
        return true;
    return ShowMessageBox(this, QMessageBox::Question, QStringLiteral("Сохранение"),
                          QStringLiteral("Файл «%1» заменён символической ссылкой на «%2». Записать через ссылку?")
                              .arg(QDir::toNativeSeparators(fileName_), QDir::toNativeSeparators(target)),
                          QMessageBox::Yes | QMessageBox::No, {}, QMessageBox::No)
        == QMessageBox::Yes;
}

bool Form1::writeFile(const QString &path, const QByteArray &bytes)
{
    // Written beside the file and renamed over it once every byte has
    // arrived: a failed write leaves the file that was there.
    if (const QString why = SaveWhole(path, bytes); !why.isEmpty()) {
        showStatus(QStringLiteral("Не сохранено: ") + QFileInfo(path).fileName());
        complain(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    showStatus(QStringLiteral("Сохранено: ") + QFileInfo(path).fileName());
    return true;
}

void Form1::complain(const QString &text)
{
    ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."), text);
}

} // namespace kvadrel::ui
