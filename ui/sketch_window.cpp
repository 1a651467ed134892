/*
 * Builds the window around a SketchView and feeds it. setPoints turns a run's points into the
 * status text and then hands them to the view, which draws them; the scale box, the buttons and
 * the shortcuts act on the view directly, and its cursorChanged signal refills the cursor line.
 * Saving a PNG reads back what the window already shows: the view as it stands and the first line
 * of the status label. The layout of the status text therefore matters to the picture as well.
 */
#include "ui/sketch_window.h"

#include "geodesy/sheets.h"
#include "text/file_saving.h"
#include "ui/message_prompter.h"
#include "ui/sketch_export.h"
#include "ui/sketch_readout.h"
#include "ui/sketch_view.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kvadrel::ui {

namespace {

constexpr qsizetype kMostListed = 20; // points far from the meridian named in the status line

} // namespace

QString ScaleText(geodesy::SheetScale scale) { return ScaleOfDenominator(geodesy::ScaleDenominator(scale)); }

// The first line holds the counts, and the far points are listed after a line break only when
// there are some. savePng cuts the text at that break, so nothing before it may contain one.
QString SketchStatus(const QList<SketchPoint> &points, qint64 converted)
{
    const QLocale locale;
    QString text = QStringLiteral("Точек: %1.").arg(points.size());
    // With 5 points kept of 12 converted this reads "Показаны первые 5 точек из 12."; equal
    // numbers leave the plain count.
    if (converted > points.size())
        text = QStringLiteral("Показаны первые %1 точек из %2.").arg(points.size()).arg(converted);
    QStringList far;
    qsizetype count = 0;
    for (const SketchPoint &p : points) {
        if (!p.offMeridian)
            continue;
        // Counting goes on past the limit, since the total and the remainder below need it: 23 far
        // points give 20 names, a total of 23 and "и ещё 3".
        if (++count > kMostListed)
            continue;
        const QString name = p.name.isEmpty() ? QStringLiteral("точка без имени") : p.name;
        // The name and the distance go in through one arg call, so a name that itself contains
        // "%3" is left as it is and not filled with the distance.
        far << QStringLiteral("Строка %1: %2 — %3° от осевого меридиана")
                   .arg(p.inputLine)
                   .arg(name, locale.toString(*p.offMeridian, 'f', 1));
    }
    if (count == 0)
        return text;
    text += QStringLiteral(" Дальше %1° от осевого меридиана (красные): %2.")
                .arg(locale.toString(kSketchMeridianReach, 'f', 1))
                .arg(count);
    text += u'\n' + far.join(QStringLiteral("; "));
    if (count > kMostListed)
        text += QStringLiteral("; и ещё %1").arg(count - kMostListed);
    return text;
}

// The window keeps a reference to `dialogs`, which must outlive it. Qt::Window makes it a separate
// window even when it has a parent.
SketchWindow::SketchWindow(FileDialogs &dialogs, QWidget *parent) : QWidget(parent, Qt::Window), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("SketchWindow"));
    setWindowTitle(QStringLiteral("Схема"));

    view = new SketchView(this);
    cmbScale = new QComboBox(this);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    for (const geodesy::SheetScale scale : geodesy::kSheetScales)
        cmbScale->addItem(ScaleText(scale));
    // Takes the enum's value as a row number, so kSheetScales must list the scales in the order of
    // their values.
    cmbScale->setCurrentIndex(int(view->scale()));
    auto *scaleLabel = new QLabel(QStringLiteral("Разграфка листов:"), this);
    scaleLabel->setBuddy(cmbScale);
    cmdShowAll = new QPushButton(QStringLiteral("Показать все"), this);
    cmdShowAll->setObjectName(QStringLiteral("cmdShowAll"));
    cmdShowAll->setToolTip(QStringLiteral("Показать все точки (Home)"));
    cmdSavePng = new QPushButton(QStringLiteral("Сохранить PNG"), this);
    cmdSavePng->setObjectName(QStringLiteral("cmdSavePng"));
    cmdSavePng->setToolTip(QStringLiteral("Записать схему, как она видна, с заголовком и условными знаками в файл PNG"));
    chkPngDouble = new QCheckBox(QStringLiteral("2×"), this);
    chkPngDouble->setObjectName(QStringLiteral("chkPngDouble"));
    chkPngDouble->setToolTip(QStringLiteral("PNG вдвое больше схемы по каждой стороне, для печати"));
    lblCursor = new QLabel(this);
    lblCursor->setObjectName(QStringLiteral("lblCursor"));
    lblCursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line kept for it, so that the picture does not jump as the cursor comes and goes.
    lblCursor->setMinimumHeight(lblCursor->fontMetrics().height());
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    top->addWidget(scaleLabel);
    top->addWidget(cmbScale);
    top->addStretch();
    top->addWidget(cmdShowAll);
    top->addWidget(cmdSavePng);
    top->addWidget(chkPngDouble);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(view, 1);
    column->addWidget(lblCursor);
    column->addWidget(lblStatus);
    resize(800, 600);

    // Connected only after the box is filled and set, so that filling it does not change the
    // view's scale. Rows must match kSheetScales one to one; an emptied box would send -1, which
    // is no valid index.
    connect(cmbScale, &QComboBox::currentIndexChanged, this,
            [this](int index) { view->setScale(geodesy::kSheetScales[std::size_t(index)]); });
    connect(cmdSavePng, &QPushButton::clicked, this, &SketchWindow::savePng);
    connect(cmdShowAll, &QPushButton::clicked, view, &SketchView::showAll);
    connect(view, &SketchView::cursorChanged, this, [this] { lblCursor->setText(view->cursorText()); });
    // A shortcut of the window, so Home works whichever of its controls has the focus.
    auto *home = new QShortcut(QKeySequence(Qt::Key_Home), this);
    connect(home, &QShortcut::activated, view, &SketchView::showAll);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void SketchWindow::setPoints(QList<SketchPoint> points, qint64 converted)
{
    // The status must be made first: the next line moves the points away, and a text made after it
    // could count an empty list.
    lblStatus->setText(SketchStatus(points, converted));
    view->setPoints(std::move(points));
}

QString SketchWindow::statusText() const { return lblStatus->text(); }

void SketchWindow::savePng()
{
    const QString path = dialogs_.saveFile(this, QStringLiteral("PNG (*.png)"),
                                           lastPng_.isEmpty() ? QStringLiteral("Схема.png") : lastPng_,
                                           QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // Remembered before the write, so that after a failure the next attempt offers the same path;
    // a cancelled dialog keeps the earlier one.
    lastPng_ = path;
    SketchPictureText text;
    text.title = QStringLiteral("Схема точек");
    // Only the counts go into the picture; the list of far points stays in the window.
    text.counts = lblStatus->text().section(u'\n', 0, 0);
    text.decimal = QLocale().decimalPoint().front();
    const QImage image = SketchPicture(*view, text, chkPngDouble->isChecked() ? 2 : 1);
    // Made in memory, then written beside the file and renamed over it once
    // every byte has arrived: a failed write leaves the file that was there,
    // and never stops the PNG encoder mid-row (where Qt's writer loses its
    // row buffer).
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An empty `why` means success. SaveWhole runs only once the encoder has succeeded, so an
    // encoding failure never touches the file at `path`.
    const QString why = image.save(&buffer, "PNG") ? SaveWhole(path, png) : QStringLiteral("изображение не записано");
    if (!why.isEmpty())
        complain(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), why));
}

void SketchWindow::complain(const QString &text)
{
    ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."), text);
}

} // namespace kvadrel::ui
