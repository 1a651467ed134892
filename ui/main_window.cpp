#include "ui/main_window.h"

#include "engine/coord_system.h"
#include "engine/tasks.h"
#include "formats/point_writers.h"
#include "text/numbers.h"
#include "ui/command_button.h"
#include "ui/help_window.h"
#include "ui/menus.h"
#include "ui/persistent_dialog.h"
#include "ui/sketch_window.h"
#include "ui/status_label.h"
#include "ui/text_widths.h"
#include "ui/window_events.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace kvadrel::ui {

namespace {

const QStringList kGridLayouts{QStringLiteral(" X; Y; H"), QStringLiteral(" Name; X;Y;H"),
                               QStringLiteral(" X; Y")};
const QStringList kGeodeticLayouts{QStringLiteral("Lat; Long; H"), QStringLiteral("Name;Lat;Long;H"),
                                   QStringLiteral("Lat; Long")};

} // namespace

Form1::Form1(std::unique_ptr<FileDialogs> dialogs, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(std::move(dialogs)),
      numP_(DecimalFromLocale(QLocale()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FileCommands::kTitle);
    buildMenus();
    buildControls();
    buildParts();
    connectControls();
    connectCommands();

    lists_->loadRecentSystems();
    // Start: every list at its first item, its handler run as a choice would.
    Combo1->setCurrentIndex(0);
    lists_->onSourceSystem(0);
    Combo2->setCurrentIndex(0);
    lists_->onTargetSystem(0);
    Combo3->setCurrentIndex(0);
    Combo4->setCurrentIndex(0);

    const QSize client(toPixels(kDesignWidth - kFrameWidth), toPixels(kDesignHeight - kFrameHeight));
    resize(client.width(), client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    lists_->fitListPopups();
    applyLayout();
    // Then the choices of the last run, where it left them.
    restore(ReadWindowMemory(RememberedSettings()));
    // The first keys typed go into the list.
    Txt1->setFocus();
}

Form1::~Form1()
{
    // A run still going is cancelled, its thread waited for, while the panes
    // it writes to are there; then the controls' events, as the window goes,
    // reach no part.
    runs_.reset();
    delete events_;
}

int Form1::toPixels(int twips) const
{
    return TwipsToPixels(twips, logicalDpiX());
}

void Form1::buildControls()
{
    events_ = new WindowEvents({[this](bool next) { focusNextPrevChild(next); }, [this] { return runs_->running(); },
                                [this](const QString &path) { files_->openAsked(path); },
                                [this](QComboBox *list) { lists_->settleTypedText(list); }},
                               this);
    auto *central = new QWidget(this);
    setCentralWidget(central);
    buildPanes(central);
    buildToolbar(central);
    buildStatusLine();

    // Reading order: the source side, ">>", the target side.
    QWidget *order[] = {Combo1, Combo3, Combo5, Txt1, CmdStart, Combo2, Combo4, Combo6, txtCount, Txt2, Txt_Trap, CmdExit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form1::buildPanes(QWidget *central)
{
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
    for (QPlainTextEdit *edit : {Txt1, Txt2, Txt_Trap})
        events_->watchPane(edit);

    CmdStart = new QPushButton(QStringLiteral(">>"), central);
    CmdStart->setObjectName(QStringLiteral("CmdStart"));
    CmdStart->setToolTip(QStringLiteral("Расчет новых координат"));
    CmdExit = new QPushButton(tr("Exit"), central);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setToolTip(QStringLiteral("Закрыть программу"));
}

void Form1::buildToolbar(QWidget *central)
{
    Toolbar1 = new QWidget(central);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Each button is its menu item: the same command, enabled with it.
    const auto toolButton = [&](const char *key, QAction *action, const QString &tip, const QIcon &icon) {
        action->setToolTip(tip);
        auto *button = new CommandButton(action, icon, Toolbar1);
        button->setObjectName(QLatin1StringView(key));
        button->setAutoRaise(true);
        // The toolbar is worked by the mouse; its commands have their keys.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    tbNew = toolButton("New", mnuClose, QStringLiteral("Создать "), icon(QStyle::SP_FileIcon));
    tbOpen = toolButton("Open", mnuOpen, QStringLiteral("Открыть "), icon(QStyle::SP_DialogOpenButton));
    tbSave = toolButton("Save", mnuSave, QStringLiteral("Сохранить"), icon(QStyle::SP_DialogSaveButton));
    tbPlaceholder = new QWidget(Toolbar1);
    tbSaveRez = toolButton("SaveRez", mnuSvRez, QStringLiteral("Сохранить результаты вычислений"),
                           icon(QStyle::SP_DriveFDIcon));
    tbSketch = toolButton("tbSketch", mnuSketch, QStringLiteral("Схема точек"), icon(QStyle::SP_FileDialogContentsView));
    // A sign in place of an icon.
    mnuSwap->setIconText(QStringLiteral("⇄"));
    tbSwap = toolButton("tbSwap", mnuSwap, QStringLiteral("Поменять местами исходную и выходную СК (Ctrl+R)"),
                        QIcon());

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
        events_->watchList(box);
        return box;
    };
    Combo1 = combo("Combo1", {});
    Combo2 = combo("Combo2", {});
    for (QComboBox *list : {Combo1, Combo2})
        FillSystemList(list);
    Combo3 = combo("Combo3", kGridLayouts);
    Combo4 = combo("Combo4", kGridLayouts);
    Combo5 = combo("Combo5", kGeodeticLayouts);
    Combo6 = combo("Combo6", kGeodeticLayouts);
    Combo5->hide();
    Combo6->hide();

    txtCount = new QLineEdit(QStringLiteral("0"), Toolbar1);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    txtCount->setAlignment(Qt::AlignCenter);
    events_->watchCount(txtCount);
    txtCount->hide();
    Text1 = new QLineEdit(QStringLiteral("доп.строк"), Toolbar1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->hide();
}

void Form1::buildStatusLine()
{
    // The count or the stop reason stays until the next command: a label of
    // its own, which the menus' hover messages do not erase.
    status_ = new StatusLabel(statusBar());
    status_->setObjectName(QStringLiteral("status"));
    statusBar()->addWidget(status_, 1);
    progress_ = new QProgressBar(statusBar());
    progress_->setObjectName(QStringLiteral("progress"));
    statusBar()->addPermanentWidget(progress_);
    progress_->hide();
    datumStatus_ = new QLabel(statusBar());
    datumStatus_->setObjectName(QStringLiteral("datumStatus"));
    statusBar()->addPermanentWidget(datumStatus_);
    datumStatus_->hide();
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey_->setEnabled(false);
}

void Form1::buildParts()
{
    datum_ = std::make_unique<DatumStatus>(this, numP_, datumStatus_);
    lists_ = std::make_unique<SystemLists>(*this, *dialogs_);
    files_ = std::make_unique<FileCommands>(*this, *dialogs_, status_);
    runs_ = std::make_unique<RunController>(*this, *dialogs_, *files_, *datum_, status_, progress_, cancelKey_);
}

void Form1::connectControls()
{
    connect(CmdStart, &QPushButton::clicked, runs_.get(), &RunController::runConversion);
    connect(Txt1, &QPlainTextEdit::textChanged, files_.get(), &FileCommands::paneEdited);
    // The menu's item works wherever the focus is, the button's enabled state with it.
    connect(mnuRun, &QAction::triggered, CmdStart, &QPushButton::click);
    connect(mnuSwap, &QAction::triggered, this, &Form1::swapSides);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cancelKey_, &QShortcut::activated, runs_.get(), &RunController::cancel);

    SystemLists *lists = lists_.get();
    connect(Combo1, &QComboBox::currentIndexChanged, lists, [this](int index) { lists_->onSystemItem(Combo1, index); });
    connect(Combo2, &QComboBox::currentIndexChanged, lists, [this](int index) { lists_->onSystemItem(Combo2, index); });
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
    connect(mnuF1, &QAction::triggered, this, [this] { FrmHelp(*dialogs_, QStringLiteral("Task"), this).exec(); });
    connect(mnuF2, &QAction::triggered, datum_.get(), &DatumStatus::showParameters);
    connect(lists, &SystemLists::itemsRenamed, this, &Form1::applyLayout);
    connect(mnuMySist1, &QAction::triggered, lists, [lists] { lists->EditMySys(SystemLists::UserSlot::First); });
    connect(mnuMySist2, &QAction::triggered, lists, [lists] { lists->EditMySys(SystemLists::UserSlot::Second); });
}

void Form1::connectCommands()
{
    FileCommands *files = files_.get();
    connect(mnuClose, &QAction::triggered, files, &FileCommands::newList);
    connect(mnuOpen, &QAction::triggered, files, &FileCommands::open);
    connect(mnuSave, &QAction::triggered, files, &FileCommands::save);
    connect(mnuSvAs, &QAction::triggered, files, &FileCommands::saveAsNamed);
    connect(mnuSvRez, &QAction::triggered, files, &FileCommands::saveResults);
    connect(mnuCopyRez, &QAction::triggered, files, &FileCommands::copyResults);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    RunController *runs = runs_.get();
    connect(files, &FileCommands::listEmptied, runs, [runs] { runs->keepSketch({}, 0); });
    connect(mnuSketch, &QAction::triggered, runs, &RunController::showSketch);
    connect(mnuOGZ, &QAction::triggered, runs, &RunController::runInverseProblem);
    for (const auto &item : sheetItems_) {
        const SheetScale scale = item.second;
        connect(item.first, &QAction::triggered, runs, [runs, scale] { runs->runSheetTask(scale); });
    }
    connect(mnuCorners, &QAction::triggered, runs, &RunController::runCornersTask);
}

void Form1::applyChoices(const WindowMemory &m)
{
    // The systems first: their handlers set the notations they allow, which
    // the chosen ones then replace where they are allowed.
    lists_->standOn(Combo1, m.source);
    lists_->standOn(Combo2, m.target);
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
    if (m.datum.set != DatumSet::Builtin || m.datum.own != datum_->choice().own)
        datum_->setDatum(m.datum);
    lists_->setUserSystemList(m.userSystemList);
    files_->setRecentFiles(m.recentFiles);
    if (!m.geometry.isEmpty())
        restoreGeometry(m.geometry);
    applyLayout();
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
    m.datum = datum_->choice();
    m.geometry = saveGeometry();
    m.userSystemList = lists_->userSystemList();
    m.recentFiles = files_->recentFiles();
    return m;
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!files_->mayDiscardWork()) {
        event->ignore();
        return;
    }
    QSettings settings = RememberedSettings();
    WriteWindowMemory(settings, memory());
    if (SketchWindow *sketch = runs_->sketchWindow())
        sketch->close();
    QMainWindow::closeEvent(event);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

ToolbarWidths Form1::toolbarWidths() const
{
    // Each control is as wide as the design made it, or as its longest text
    // needs in this font.
    ToolbarWidths needed;
    const QStringList catalogue = CatalogueNames();
    needed.Combo1 = WidthShowing(Combo1, ItemTexts(Combo1) + catalogue);
    needed.Combo2 = WidthShowing(Combo2, ItemTexts(Combo2) + catalogue);
    needed.Combo3 = WidthShowing(Combo3);
    needed.Combo4 = WidthShowing(Combo4);
    needed.Combo5 = WidthShowing(Combo5);
    needed.Combo6 = WidthShowing(Combo6);
    needed.txtCount = WidthShowing(txtCount, QStringLiteral("00"));
    needed.Text1 = WidthShowing(Text1, Text1->text());
    return WidthsAtLeastDesigned(needed, logicalDpiX());
}

void Form1::applyLayout()
{
    const ToolbarWidths widths = toolbarWidths();
    const ToolbarShown shown{!Combo3->isHidden(), !Combo4->isHidden(), !Text1->isHidden()};
    const QSize minimum = MinimumClientSize(widths, shown, Txt1->minimumSizeHint().height(),
                                            CmdStart->sizeHint().height(), logicalDpiX());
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
    placeToolbar(widths);
}

void Form1::placeToolbar(const ToolbarWidths &widths)
{
    const int barHeight = toPixels(kToolbarHeight);
    Toolbar1->setGeometry(0, 0, centralWidget()->width(), barHeight);
    const int button = toPixels(kToolButtonWidth);
    tbNew->setGeometry(0, 0, button, barHeight);
    tbOpen->setGeometry(button, 0, button, barHeight);
    tbSave->setGeometry(2 * button, 0, button, barHeight);
    tbPlaceholder->setGeometry(3 * button, 0, toPixels(layout_.placeholderWidth), barHeight);

    const ToolbarPlaces t = PlaceToolbar(layout_, widths, logicalDpiX());
    tbSaveRez->setGeometry(t.saveRezLeft, 0, button, barHeight);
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
    s.users = lists_->userSystems();
    s.carry = runs_->carry();
    // Settings of Ozi properties never opened are their defaults.
    s.writers = PointWriters(PointFileFormat::Text, ozi_ ? ozi_->settings() : WaypointSettings{});
    s.datum = DatumParameters(datum_->choice());
    s.gostDatum = datum_->choice().set == DatumSet::Gost;
    s.pointFileLines = files_->paneHoldsPointFile();
    return s;
}

void Form1::swapSides()
{
    const WindowMemory now = memory();
    if (now.source < 0 || now.target < 0)
        return;
    applyChoices(SwappedSides(now));
    showStatus(QStringLiteral("Исходная и выходная СК поменялись местами"));
}

QString Form1::statusText() const
{
    return status_->fullText();
}

void Form1::showStatus(const QString &text)
{
    status_->setFullText(text);
}

} // namespace kvadrel::ui
