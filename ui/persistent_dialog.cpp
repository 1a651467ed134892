#include "ui/persistent_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QColor>
#include <QKeyEvent>
#include <QPalette>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kvadrel::ui {

namespace {

// A title bar holds the window's icon and up to three buttons (minimise,
// maximise, close) beside the title; each is taken as a square as high as
// the bar, since window managers draw their own and the style only guesses.
constexpr int kTitleBarSquares = 4;

constexpr double kReadableContrast = 4.5; // WCAG 2, level AA, for text of the usual size
constexpr int kShadeSteps = 32;           // between the greyed text and the enabled one

// WCAG 2's relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor &c)
{
    const auto linear = [](float channel) {
        const double v = channel;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor Mixed(const QColor &from, const QColor &to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + t * (b.redF() - a.redF())), float(a.greenF() + t * (b.greenF() - a.greenF())),
                            float(a.blueF() + t * (b.blueF() - a.blueF())));
}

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

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void KeepDisabledTextReadable(QWidget *box)
{
    QPalette palette = box->palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
    if (ContrastRatio(greyed, background) >= kReadableContrast)
        return;
    // From the greyed text towards the enabled text, the first shade that
    // reads; black or white where not even the enabled text does.
    const QColor enabled = palette.color(QPalette::Active, QPalette::Text);
    QColor readable = RelativeLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= kShadeSteps; ++step) {
        const QColor shade = Mixed(greyed, enabled, double(step) / kShadeSteps);
        if (ContrastRatio(shade, background) >= kReadableContrast) {
            readable = shade;
            break;
        }
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, readable);
    box->setPalette(palette);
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
