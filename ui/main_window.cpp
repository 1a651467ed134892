#include "ui/main_window.h"

#include "engine/conversion.h"
#include "engine/coord_system.h"
#include "engine/number_format.h"
#include "engine/tasks.h"
#include "text/numbers.h"
#include "text/text_decoding.h"
#include "ui/help_window.h"
#include "ui/message_prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>

#include <cmath>

namespace kvadrel::ui {

namespace {

// The layout rules were made for the outer size of the designed window. The
// client area below the menu plus the design's frame (borders, title bar,
// menu) stands for it, so the controls fit the same way whatever the
// desktop's decorations are.
constexpr int kFrameWidth = 120;  // twips: two borders
constexpr int kFrameHeight = 705; // twips: title bar, menu and borders
constexpr int kToolbarHeight = 405;
constexpr int kToolButtonWidth = 345;

constexpr int kLast1942Zone = 7; // list positions above it take a waypoint save

const QString kTitle = QStringLiteral("Kvadrel_07");

const QStringList kGridLayouts{QStringLiteral(" X; Y; H"), QStringLiteral(" Name; X;Y;H"),
                               QStringLiteral(" X; Y")};
const QStringList kGeodeticLayouts{QStringLiteral("Lat; Long; H"), QStringLiteral("Name;Lat;Long;H"),
                                   QStringLiteral("Lat; Long")};

bool IsGeodeticPosition(int position) { return position == kKrassovskyPosition || position == kWgs84Position; }

// The pane's text with CR LF line ends, as the engine takes it.
QString PaneContents(const QPlainTextEdit *pane) { return WithCrLf(pane->toPlainText()); }

void SetPaneText(QPlainTextEdit *pane, QStringView crlfText) { pane->setPlainText(WithLf(crlfText)); }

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

    // Start: every list at its first item, its handler run as a choice would.
    Combo1->setCurrentIndex(0);
    onSourceSystem(0);
    Combo2->setCurrentIndex(0);
    onTargetSystem(0);
    Combo3->setCurrentIndex(0);
    Combo4->setCurrentIndex(0);

    const QSize client(toPixels(kDesignWidth - kFrameWidth), toPixels(kDesignHeight - kFrameHeight));
    resize(client.width(), client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    applyLayout();
}

Form1::~Form1() = default;

int Form1::toPixels(int twips) const
{
    return TwipsToPixels(twips, logicalDpiX());
}

void Form1::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuClose = AddItem(mnuFile, QStringLiteral("New"), "mnuClose");
    mnuOpen = AddItem(mnuFile, QStringLiteral("Open..."), "mnuOpen");
    mnuSave = AddItem(mnuFile, QStringLiteral("Save"), "mnuSave");
    mnuSvAs = AddItem(mnuFile, QStringLiteral("Save as..."), "mnuSvAs");
    mnuFile->addSeparator();
    mnuSvRez = AddItem(mnuFile, QStringLiteral("Save Resultats"), "mnuSvRez");
    mnuFile->addSeparator();
    mnuExit = AddItem(mnuFile, QStringLiteral("E&xit"), "mnuExit");

    mnuF = bar->addMenu(QStringLiteral("Format"));
    mnuF->setObjectName(QStringLiteral("mnuF"));
    mnuFBegin = AddMenu(mnuF, QStringLiteral("Lat,Long исходные"), "mnuFBegin");
    QActionGroup *anglesIn = Group(this);
    mnuGGG_0 = AddItem(mnuFBegin, QStringLiteral("gg.ggggggggg"), "mnuGGG_0", anglesIn);
    mnugms1 = AddItem(mnuFBegin, QStringLiteral("gg.mmssssss"), "mnugms1", anglesIn);
    mnugms2 = AddItem(mnuFBegin, QStringLiteral("gg°mm'ss.ssss"), "mnugms2", anglesIn);
    mnuAshtech = AddItem(mnuFBegin, QStringLiteral("Ashtech Report"), "mnuAshtech", anglesIn);
    mnuTrimble = AddItem(mnuFBegin, QStringLiteral("Trimble Report"), "mnuTrimble", anglesIn);
    mnugms2->setChecked(true);
    mnuFBeginX = AddMenu(mnuF, QStringLiteral("X , Y  исходные"), "mnuFBeginX");
    QActionGroup *xyIn = Group(this);
    Stand = AddItem(mnuFBeginX, QStringLiteral("Стандартный"), "Stand", xyIn);
    max1 = AddItem(mnuFBeginX, QStringLiteral("Полный"), "max1", xyIn);
    min1 = AddItem(mnuFBeginX, QStringLiteral("Краткий"), "min1", xyIn);
    Stand->setChecked(true);
    mnuF->addSeparator();
    mnuFExit = AddMenu(mnuF, QStringLiteral("Lat,Long на выходе"), "mnuFExit");
    QActionGroup *anglesOut = Group(this);
    mnuGGG = AddItem(mnuFExit, QStringLiteral("gg.ggg (for ArcView)"), "mnuGGG", anglesOut);
    mnugms1_ = AddItem(mnuFExit, QStringLiteral("gg.mmssssss"), "mnugms1_", anglesOut);
    mnugms2_ = AddItem(mnuFExit, QStringLiteral("gg°mm'ss.ssss"), "mnugms2_", anglesOut);
    fOzi = AddItem(mnuFExit, QStringLiteral("Format OziExplorer"), "fOzi", anglesOut);
    mnugms2_->setChecked(true);
    mnuFExitX = AddMenu(mnuF, QStringLiteral("X , Y на выходе"), "mnuFExitX");
    QActionGroup *xyOut = Group(this);
    StandEnd = AddItem(mnuFExitX, QStringLiteral("Стандартный"), "StandEnd", xyOut);
    MaxEnd = AddItem(mnuFExitX, QStringLiteral("Полный"), "MaxEnd", xyOut);
    MinEnd = AddItem(mnuFExitX, QStringLiteral("Краткий"), "MinEnd", xyOut);
    MaxEnd->setChecked(true);
    mnuF->addSeparator();
    mnu_ctr_count = AddItem(mnuF, QStringLiteral("Пустые строки"), "mnu_ctr_count");
    mnu_ctr_count->setCheckable(true);

    mnuTools = bar->addMenu(QStringLiteral("Tasks"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuOGZ = AddItem(mnuTools, QStringLiteral("Решение ОГЗ"), "mnuOGZ");
    mnuTrap = AddMenu(mnuTools, QStringLiteral("Расчет трапеций"), "mnuTrap");
    tr200 = AddItem(mnuTrap, QStringLiteral("1:200 000"), "tr200");
    tr50 = AddItem(mnuTrap, QStringLiteral("1:100 000"), "tr50");
    mnuMySist = AddMenu(mnuTools, QStringLiteral("Редакция своей СК"), "mnuMySist");
    mnuMySist1 = AddItem(mnuMySist, QStringLiteral("New..."), "mnuMySist1");
    mnuMySist2 = AddItem(mnuMySist, QStringLiteral("New..."), "mnuMySist2");
    mnuMySist1->setEnabled(false);
    mnuMySist2->setEnabled(false);

    mnuHelp = bar->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuF1 = AddItem(mnuHelp, QStringLiteral("Вызов справки"), "mnuF1");
    mnuF1->setShortcut(QKeySequence(Qt::Key_F1));
    mnuF2 = AddItem(mnuHelp, QStringLiteral("Параметры перехода между эллпсоидами"), "mnuF2");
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
    Txt1->viewport()->installEventFilter(this);

    CmdStart = new QPushButton(QStringLiteral(">>"), central);
    CmdStart->setObjectName(QStringLiteral("CmdStart"));
    CmdStart->setToolTip(QStringLiteral("Расчет новых координат"));
    CmdExit = new QPushButton(QStringLiteral("Exit"), central);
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
        return button;
    };
    tbNew = toolButton("New", QStringLiteral("Создать "), QStyle::SP_FileIcon);
    tbOpen = toolButton("Open", QStringLiteral("Открыть "), QStyle::SP_DialogOpenButton);
    tbSave = toolButton("Save", QStringLiteral("Сохранить"), QStyle::SP_DialogSaveButton);
    tbPlaceholder = new QWidget(Toolbar1);
    tbSaveRez = toolButton("SaveRez", QStringLiteral("Сохранить результаты вычислений"),
                           QStyle::SP_DriveFDIcon);

    const auto combo = [&](const char *name, const QStringList &items) {
        auto *box = new QComboBox(Toolbar1);
        box->setObjectName(QLatin1StringView(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        // Show an item from its start, as a list that was just chosen from.
        connect(box, &QComboBox::currentIndexChanged, box, [box] { box->lineEdit()->home(false); });
        return box;
    };
    QStringList systems;
    for (int p = 0; p < SystemItemCount({}); ++p)
        systems << SystemItemText(p, {});
    Combo1 = combo("Combo1", systems);
    Combo2 = combo("Combo2", systems);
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

    statusBar();
}

void Form1::connectControls()
{
    connect(CmdStart, &QPushButton::clicked, this, &Form1::runConversion);
    connect(CmdExit, &QPushButton::clicked, qApp, &QApplication::quit);

    connect(mnuClose, &QAction::triggered, this, &Form1::newList);
    connect(mnuOpen, &QAction::triggered, this, &Form1::open);
    connect(mnuSave, &QAction::triggered, this, &Form1::save);
    connect(mnuSvAs, &QAction::triggered, this, [this] { saveAs(fileName_); });
    connect(mnuSvRez, &QAction::triggered, this, &Form1::saveResults);
    connect(mnuExit, &QAction::triggered, qApp, &QApplication::quit);
    // Toolbar buttons by their keys: the same commands as the menu.
    connect(tbNew, &QToolButton::clicked, mnuClose, &QAction::trigger);
    connect(tbOpen, &QToolButton::clicked, mnuOpen, &QAction::trigger);
    connect(tbSave, &QToolButton::clicked, mnuSave, &QAction::trigger);
    connect(tbSaveRez, &QToolButton::clicked, mnuSvRez, &QAction::trigger);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::onSourceSystem);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form1::onTargetSystem);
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
    connect(mnuF1, &QAction::triggered, this, &Form1::showHelp);
    connect(mnuOGZ, &QAction::triggered, this, &Form1::runInverseProblem);
    connect(tr200, &QAction::triggered, this, [this] { runSheetTask(kSheetScale200); });
    connect(tr50, &QAction::triggered, this, [this] { runSheetTask(kSheetScale100); });
    connect(mnuMySist1, &QAction::triggered, this, [this] { EditMySys(1); });
    connect(mnuMySist2, &QAction::triggered, this, [this] { EditMySys(2); });
    connect(mnuF2, &QAction::triggered, this, &Form1::showParameters);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

void Form1::applyLayout()
{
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

    const auto onBar = [&](QWidget *w, int left, int width) {
        const int h = std::min(w->sizeHint().height(), barHeight);
        w->setGeometry(toPixels(left), (barHeight - h) / 2, toPixels(width), h);
    };
    onBar(Combo1, 1200, 1215);
    onBar(Combo3, 2400, 1695);
    onBar(Combo5, 2400, 1935);
    onBar(Combo2, layout_.combo2Left, 1215);
    onBar(Combo4, layout_.combo4Left, 1695);
    onBar(Combo6, layout_.combo6Left, kCombo6Width);
    onBar(txtCount, layout_.txtCountLeft, kTxtCountWidth);
    onBar(Text1, layout_.text1Left, 855);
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
    if (watched == Txt1->viewport()) {
        // A file dropped onto the input pane opens as Open does.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().value(0).isLocalFile()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasUrls() && drop->mimeData()->urls().value(0).isLocalFile()) {
                drop->acceptProposedAction();
                openFile(drop->mimeData()->urls().value(0).toLocalFile());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::onSourceSystem(int position)
{
    if (MySysState == 1)
        return;
    const bool geodetic = IsGeodeticPosition(position);
    Combo5->setVisible(geodetic);
    Combo3->setVisible(!geodetic);
    mnuOGZ->setEnabled(!geodetic);
    // M64, the 1947 and 1953 systems and the user systems are read in their
    // standard notation only.
    const bool restricted = !ShortAndFullIn(position);
    min1->setEnabled(!restricted);
    max1->setEnabled(!restricted);
    if (restricted)
        Stand->setChecked(true);
    offerUserSystem(Combo1, position);
}

void Form1::onTargetSystem(int position)
{
    if (MySysState == 1)
        return;
    const bool geodetic = IsGeodeticPosition(position);
    Combo6->setVisible(geodetic);
    Combo4->setVisible(!geodetic);
    const bool restricted = !ShortAndFullOut(position);
    MinEnd->setEnabled(!restricted);
    MaxEnd->setEnabled(!restricted);
    if (restricted)
        StandEnd->setChecked(true);
    else
        MaxEnd->setChecked(true);
    offerUserSystem(Combo2, position);
}

void Form1::offerUserSystem(QComboBox *list, int position)
{
    if (MySysState == 0 && position == kFirstUserPosition) {
        mnuMySist1->setEnabled(true);
        EditMySys(1);
        MaxEnd->setEnabled(true);
    } else if (position == kSecondUserPosition && list->itemText(position) == u"New...") {
        mnuMySist2->setEnabled(true);
        EditMySys(2);
        MaxEnd->setEnabled(true);
    }
}

void Form1::EditMySys(int slot)
{
    QAction *entry = slot == 1 ? mnuMySist1 : mnuMySist2;
    std::optional<UserSystem> &user = slot == 1 ? users_.first : users_.second;

    // 1. Where the lists stand.
    const int sourceAt = Combo1->currentIndex();
    const int targetAt = Combo2->currentIndex();
    const int sourceLast = Combo1->count() - 1;
    const int targetLast = Combo2->count() - 1;

    // 2. The dialog shows the slot's system (the second slot's always).
    if (!mySist_)
        mySist_ = std::make_unique<MySist>(numP_, *dialogs_, this);
    if ((slot == 1 && MySysState > 0) || slot == 2) {
        const CoordSystem r = user ? user->record : CoordSystem{};
        const double cm = r.CMeridian;
        using geodesy::kSecondsPerDegree;
        using geodesy::kSecondsPerMinute;
        const double d = std::trunc(cm / kSecondsPerDegree);
        const double m = std::trunc((cm - d * kSecondsPerDegree) / kSecondsPerMinute);
        mySist_->setFields({entry->text(), int(r.ProjType) - 1, FormatByPattern(d, u"00", numP_),
                            FormatByPattern(m, u"00", numP_), FormatByPattern(cm - d * kSecondsPerDegree - m * kSecondsPerMinute, u"0.##00", numP_),
                            FormatByPattern(r.FalseEast, u"0.##0", numP_), FormatByPattern(r.FalseNorth, u"0.##0", numP_),
                            QString::number(r.Zone)});
        mySist_->dLmy = cm;
    }

    // 3.
    mySist_->exec();

    // 4. to 6. The name goes into both lists; a list that stood on the slot
    // stands on it again.
    const int p = slot == 1 ? kFirstUserPosition : targetLast;
    const QString name = mySist_->NameMy->text();
    MySysState = 1;
    for (QComboBox *list : {Combo1, Combo2}) {
        const QSignalBlocker block(list);
        const int at = list->currentIndex();
        list->removeItem(p);
        list->insertItem(p, name);
        const bool stood = list == Combo1 ? (slot == 1 ? sourceAt == p : sourceAt == sourceLast)
                                          : (slot == 1 ? targetAt == p : targetAt == targetLast);
        list->setCurrentIndex(stood ? p : at);
    }

    // 7. The record, every field read as a number.
    const UserRecord stored = BuildUserRecord(mySist_->fields(), mySist_->dLmy, numP_);
    user = UserSystem{name, stored.record};
    if (!stored.unreadable.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Ай-ай-ай"),
                        QStringLiteral("Не число, принято 0: %1").arg(stored.unreadable.join(QStringLiteral(", "))),
                        QMessageBox::Ok, this);
        box.exec();
    }

    // 8. to 10.
    entry->setText(name);
    if (slot == 1 && Combo1->count() <= kSecondUserPosition) {
        for (QComboBox *list : {Combo1, Combo2}) {
            const QSignalBlocker block(list);
            list->addItem(QStringLiteral("New..."));
        }
    }
    MySysState = 2;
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
    ShowPersistent(param7_, this);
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
    s.source = Combo1->currentIndex();
    s.target = Combo2->currentIndex();
    s.layoutIn = Layout(std::max(0, Combo3->currentIndex()));
    s.layoutOut = Layout(std::max(0, Combo4->currentIndex()));
    s.xyIn = min1->isChecked() ? XYNotation::Short : max1->isChecked() ? XYNotation::Full : XYNotation::Standard;
    s.xyOut = MinEnd->isChecked() ? XYNotation::Short
        : MaxEnd->isChecked()     ? XYNotation::Full
                                  : XYNotation::Standard;
    s.anglesIn = mnuGGG_0->isChecked()  ? AnglesIn::Degrees
        : mnugms1->isChecked()          ? AnglesIn::PackedDms
        : mnuAshtech->isChecked()       ? AnglesIn::Ashtech
        : mnuTrimble->isChecked()       ? AnglesIn::Trimble
                                        : AnglesIn::Dms;
    s.anglesOut = mnuGGG->isChecked()   ? AnglesOut::Degrees
        : mnugms1_->isChecked()         ? AnglesOut::PackedDms
        : fOzi->isChecked()             ? AnglesOut::Ozi
                                        : AnglesOut::Dms;
    s.extraLines = txtCount->text();
    s.decimal = numP_;
    s.users = users_;
    s.random = random_;
    // Settings of Ozi properties never opened are their defaults.
    s.waypoints = ozi_ ? ozi_->settings() : WaypointSettings{};
    return s;
}

void Form1::runConversion()
{
    Txt_Trap->hide();
    MessageBoxPrompter prompter(this);
    const ConversionResult result = RunConversion(PaneContents(Txt1), settingsSnapshot(), prompter);
    random_ = result.random;
    SetPaneText(Txt2, result.output);

    showOutcome(result.points, result.stop);
}

void Form1::showOutcome(qint64 points, const std::optional<ConversionStop> &stop)
{
    const QString converted = QStringLiteral("Пересчитано точек: %1").arg(points);
    if (!stop) {
        statusBar()->showMessage(converted);
        return;
    }
    statusBar()->showMessage(QStringLiteral("Строка %1: %2. %3").arg(stop->line).arg(stop->reason, converted));
    // The cursor of the input pane goes to the line that stopped the run.
    const QTextBlock block = Txt1->document()->findBlockByNumber(int(stop->line - 1));
    if (block.isValid()) {
        Txt1->setTextCursor(QTextCursor(block));
        Txt1->centerCursor();
    }
}

void Form1::runSheetTask(int scale)
{
    const int target = Combo2->currentIndex();
    Combo2->setCurrentIndex(kKrassovskyPosition);
    mnugms1_->setChecked(true); // packed DMS, and it stays so
    MessageBoxPrompter prompter(this);
    const SheetsResult result = RunSheetTask(PaneContents(Txt1), settingsSnapshot(), scale, prompter);
    random_ = result.conversion.random;
    SetPaneText(Txt2, result.conversion.output);
    SetPaneText(Txt_Trap, result.sheets);
    Txt_Trap->show();
    Txt_Trap->raise();
    Combo2->setCurrentIndex(target);
    showOutcome(result.conversion.points, result.stop);
}

void Form1::runInverseProblem()
{
    Txt_Trap->hide();
    const ConversionResult result = RunInverseProblem(PaneContents(Txt1), settingsSnapshot());
    SetPaneText(Txt2, result.output);
    showOutcome(result.points, result.stop);
}

void Form1::newList()
{
    Txt1->clear();
    Txt2->clear();
    Txt_Trap->hide();
    setWindowTitle(kTitle);
    fileName_.clear();
    fileEncoding_ = FileEncoding::Cp1251;
}

void Form1::open()
{
    const QString path = dialogs_->openFile(this, {}, QStringLiteral("(*.txt);;All (*.*)"), lastDialogName_);
    if (path.isEmpty())
        return;
    lastDialogName_ = path;
    openFile(path);
}

void Form1::openFile(const QString &path)
{
    fileName_ = path;
    Txt1->clear();
    setWindowTitle(QStringLiteral("Kvadrel07 : ") + QFileInfo(path).fileName());
    Txt2->clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("Не удалось открыть файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    QByteArray bytes = file.read(paneCapacity_ + 1);
    if (file.error() != QFileDevice::NoError) {
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // More than the pane holds: the whole lines that fit, and a word.
    const bool tooLarge = bytes.size() > paneCapacity_;
    if (tooLarge) {
        bytes.truncate(paneCapacity_);
        bytes.truncate(std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r')) + 1);
    }
    const PaneText pane = PaneFromFile(bytes);
    fileEncoding_ = pane.encoding;
    SetPaneText(Txt1, pane.text);
    if (tooLarge) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ай-ай-ай..."), QStringLiteral(" Слишком большой файл"),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void Form1::save()
{
    if (!fileName_.isEmpty()) {
        writeFile(fileName_, FileFromPane(PaneContents(Txt1), fileEncoding_));
        return;
    }
    saveAs(ProposedFileName(PaneContents(Txt1)));
}

void Form1::saveAs(const QString &proposal)
{
    const QString path =
        dialogs_->saveFile(this, QStringLiteral("(*.*);;Текстовый файл (*.txt)"), proposal);
    if (path.isEmpty())
        return;
    lastDialogName_ = path;
    fileName_ = path;
    setWindowTitle(QStringLiteral("XY/XY : ") + QFileInfo(path).fileName());
    writeFile(path, FileFromPane(PaneContents(Txt1), fileEncoding_));
}

void Form1::saveResults()
{
    if (Combo2->currentIndex() > kLast1942Zone && fOzi->isChecked()) {
        const QString path = dialogs_->saveFile(
            this, QStringLiteral("OziExplorer (*.wpt);;Text file (*.txt);;All.file (*.*)"),
            ProposedWaypointFile(fileName_));
        if (!path.isEmpty())
            writeFile(path, FileFromPane(PaneContents(Txt2), FileEncoding::Cp1251));
        return;
    }
    const QString path =
        dialogs_->saveFile(this, QStringLiteral("Text file (*.txt);;All.file (*.*)"), lastDialogName_);
    if (path.isEmpty())
        return;
    lastDialogName_ = path;
    writeFile(path, FileFromPane(PaneContents(Txt2), FileEncoding::Cp1251));
}

bool Form1::writeFile(const QString &path, const QByteArray &bytes)
{
    // Written beside the file and renamed over it: a failed write leaves the
    // file that was there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        complain(QStringLiteral("Не удалось записать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

void Form1::complain(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."), text, QMessageBox::Ok, this);
    box.exec();
}

} // namespace kvadrel::ui
