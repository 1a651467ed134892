#pragma once

// The main window's menus are built in menus.cpp (Form1::buildMenus); the
// Format menu's radio groups hold each setting as their items' data.

#include <QAction>
#include <QActionGroup>

namespace kvadrel::ui {

// The setting of a Format group's checked item; `none` while no item is checked.
template <typename Setting>
Setting CheckedSetting(const QActionGroup *group, Setting none)
{
    const QAction *checked = group->checkedAction();
    return checked ? Setting(checked->data().toInt()) : none;
}

// A Format group's item that stands for `setting` checked, if it may be.
void CheckSetting(QActionGroup *group, int setting);

} // namespace kvadrel::ui
