#include "ui/ozi_properties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvadrel::ui {

namespace {

constexpr qint32 kYellow = 65535; // 0x00BBGGRR
const QString kDefaultFontSize = QStringLiteral("  8");

// Colours are kept as the waypoint file writes them: red in the low byte,
// green in the middle, blue in the high byte.
qint32 ToBbggrr(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor FromBbggrr(qint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

} // namespace

std::optional<QColor> PickColourWithDialog(QWidget *parent, const QColor &start)
{
    const QColor c = QColorDialog::getColor(start, parent);
    return c.isValid() ? std::optional(c) : std::nullopt;
}

FmOzi::FmOzi(QWidget *parent, ColourPicker pickColour) : PersistentDialog(parent), pickColour_(std::move(pickColour))
{
    setObjectName(QStringLiteral("FmOzi"));
    setWindowTitle(tr("Ozi-Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *background = new QGroupBox(QStringLiteral("Фон надписи"), this);
    Text1 = new QLabel(background);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAutoFillBackground(true);
    cmdColor = new QPushButton(QStringLiteral("Цвет..."), background);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    QFont bold = cmdColor->font();
    bold.setBold(true);
    cmdColor->setFont(bold);
    // A short text box's width in the dialog's font, as high as the button.
    Text1->setMinimumSize(8 * Text1->fontMetrics().averageCharWidth(), cmdColor->sizeHint().height());
    auto *backgroundLayout = new QHBoxLayout(background);
    backgroundLayout->addWidget(Text1);
    backgroundLayout->addWidget(cmdColor);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("Над точкой"), QStringLiteral("Под точкой"), QStringLiteral("Справа"),
                      QStringLiteral("Слева"), QStringLiteral("Снизу-сверху"), QStringLiteral("Справа-слева"),
                      QStringLiteral("Циклично"), QStringLiteral("Произвольно")});
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems({QStringLiteral("  6"), QStringLiteral("  7"), QStringLiteral("  8"), QStringLiteral(" 10"),
                      QStringLiteral(" 11"), QStringLiteral(" 12"), QStringLiteral(" 14"), QStringLiteral(" 16"),
                      QStringLiteral(" 18")});
    C_engl = new QCheckBox(
        QStringLiteral("С переводом названий в английскую            транскрипцию (для Garmin)"), this);
    C_engl->setObjectName(QStringLiteral("C_engl"));
    C_engl->setLayoutDirection(Qt::RightToLeft); // the box on the right of its caption
    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Надписи помещать:"), this), 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Шрифт:"), this), 1, 0);
    grid->addWidget(Combo2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(background);
    layout->addLayout(grid);
    layout->addWidget(C_engl);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    reserveTitleWidth(layout);

    // The load: yellow, above the point, size 8.
    setColour(kYellow);
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(2);

    connect(cmdColor, &QPushButton::clicked, this, &FmOzi::chooseColour);
    connect(OKButton, &QPushButton::clicked, this, &FmOzi::confirm);
}

void FmOzi::setColour(qint32 bbggrr)
{
    colour_ = bbggrr;
    QPalette p = Text1->palette();
    p.setColor(QPalette::Window, FromBbggrr(bbggrr));
    Text1->setPalette(p);
}

void FmOzi::chooseColour()
{
    if (const std::optional<QColor> c = pickColour_(this, FromBbggrr(colour_)))
        setColour(ToBbggrr(*c));
}

void FmOzi::confirm()
{
    if (Combo2->currentText().isEmpty())
        Combo2->setEditText(kDefaultFontSize);
    if (Combo1->currentText().isEmpty()) {
        Combo1->setCurrentIndex(0);
        Combo1->setEditText(Combo1->itemText(0));
    }
    accept(); // hidden, not destroyed: the choices persist
}

WaypointSettings FmOzi::settings() const
{
    WaypointSettings s;
    s.backgroundColour = colour_;
    // A typed text that is not one of the items selects no position.
    const int index = Combo1->currentIndex();
    s.placement = index >= 0 && Combo1->currentText() == Combo1->itemText(index) ? index : -1;
    s.fontSize = Combo2->currentText();
    s.transliterate = C_engl->isChecked();
    return s;
}

} // namespace kvadrel::ui
