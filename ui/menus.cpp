#include "ui/menus.h"

#include "engine/tasks.h"
#include "ui/main_window.h"
#include "ui/sketch_window.h"
#include "ui/system_lists.h"

#include <QMenu>
#include <QMenuBar>

namespace kvadrel::ui {

namespace {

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

void CheckSetting(QActionGroup *group, int setting)
{
    for (QAction *item : group->actions()) {
        if (item->data().toInt() == setting && item->isEnabled())
            item->setChecked(true);
    }
}

void Form1::buildMenus()
{
    buildFileMenu();
    buildFormatMenu();
    buildTasksMenu();
    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuF1 = AddItem(mnuHelp, QStringLiteral("&Вызов справки"), "mnuF1");
    mnuF1->setShortcut(QKeySequence(Qt::Key_F1));
    mnuF2 = AddItem(mnuHelp, QStringLiteral("&Параметры перехода между эллипсоидами"), "mnuF2");
}

void Form1::buildFileMenu()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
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
}

void Form1::buildFormatMenu()
{
    mnuF = menuBar()->addMenu(tr("F&ormat"));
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
}

void Form1::buildTasksMenu()
{
    mnuTools = menuBar()->addMenu(tr("&Tasks"));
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
}

} // namespace kvadrel::ui
