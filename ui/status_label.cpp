#include "ui/status_label.h"

#include <QFontMetrics>

namespace kvadrel::ui {

StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    // The label takes the room the status line gives it, not its text's.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLabel::setFullText(const QString &text)
{
    full_ = text;
    fit();
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void StatusLabel::fit()
{
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}

} // namespace kvadrel::ui
