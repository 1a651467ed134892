#pragma once

#include <QIcon>
#include <QToolButton>

class QAction;

namespace kvadrel::ui {

// A toolbar button that is a menu item (its default action: the same
// command, enabling, text and tooltip), with an icon of its own: an icon on
// the action would widen its menu, which shows none.
class CommandButton : public QToolButton
{
    Q_OBJECT

public:
    CommandButton(QAction *action, const QIcon &icon, QWidget *parent);

protected:
    // Each change of the action sets the button anew from it; the icon stays.
    void actionEvent(QActionEvent *event) override;

private:
    QIcon icon_;
};

} // namespace kvadrel::ui
