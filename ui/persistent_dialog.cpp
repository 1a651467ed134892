#include "ui/persistent_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace kvadrel::ui {

namespace {

// A title bar holds the window's icon and up to three buttons (minimise,
// maximise, close) beside the title; each is taken as a square as high as
// the bar, since window managers draw their own and the style only guesses.
constexpr int kTitleBarSquares = 4;

} // namespace

int TitleBarWidth(const QWidget *window)
{
    // The platform's title bar font where it names one, else the
    // application's; in bold, as many window managers draw the title, which
    // is never narrower.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QStyle *style = window->style();
    const int square = std::max({style->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, window),
                                 style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                                 metrics.height()});
    return metrics.horizontalAdvance(window->windowTitle()) + kTitleBarSquares * square;
}

void PersistentDialog::reserveTitleWidth(QBoxLayout *layout)
{
    // An empty spacer takes no height and no spacing in a vertical layout,
    // only its width counts.
    titleLayout_ = layout;
    titleWidth_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(titleWidth_);
    updateTitleWidth();
}

void PersistentDialog::updateTitleWidth()
{
    if (!titleWidth_)
        return;
    const QMargins margins = titleLayout_->contentsMargins(); // the layout adds them
    titleWidth_->changeSize(std::max(0, TitleBarWidth(this) - margins.left() - margins.right()), 0,
                            QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleLayout_->invalidate();
}

void PersistentDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::WindowTitleChange:
        updateTitleWidth();
        break;
    default:
        break;
    }
}

void PersistentDialog::closeEvent(QCloseEvent *event)
{
    closedByBox_ = true;
    QDialog::closeEvent(event);
}

void PersistentDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PersistentDialog::showEvent(QShowEvent *event)
{
    closedByBox_ = false;
    QDialog::showEvent(event);
}

} // namespace kvadrel::ui
