#include "ui/command_button.h"

#include <QAction>
#include <QActionEvent>

namespace kvadrel::ui {

CommandButton::CommandButton(QAction *action, const QIcon &icon, QWidget *parent)
    : QToolButton(parent), icon_(icon)
{
    setDefaultAction(action);
    setIcon(icon_);
}

void CommandButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        setIcon(icon_);
}

} // namespace kvadrel::ui
