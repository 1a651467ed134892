#include "ui/parameter_windows.h"

#include "geodesy/similarity.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace kvadrel::ui {

namespace {

constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint;

constexpr std::array<const char16_t *, 7> kLabels = {
    u"Преобразование X (м):", u"Преобразование Y (м):", u"Преобразование Z (м):", u"Вращение X (сек):",
    u"Вращение Y (сек):",     u"Вращение Z (сек):",     u"Множитель масштаба (мм на км):",
};

constexpr double kMillimetresPerKilometre = 1e6; // the scale as shown

// The seven numbers that the datum shift uses, in the order of the boxes.
std::array<double, 7> Values(const geodesy::Similarity &s)
{
    return {s.dx, s.dy, s.dz, s.wx, s.wy, s.wz, s.m * kMillimetresPerKilometre};
}

// A disabled box that shows a number, as wide as the widest of the texts it
// will show needs. The width QLineEdit chooses by default, 17 times an "x",
// is narrower than 17 digits in many fonts, and a text that does not fit is
// scrolled to its end: the eccentricity lost its leading "0".
class ValueBox final : public QLineEdit
{
public:
    ValueBox(const QString &text, QWidget *parent) : QLineEdit(text, parent)
    {
        setEnabled(false);
        texts_ = {text};
    }

    void setShownTexts(QStringList texts)
    {
        texts_ = std::move(texts);
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLineEdit::sizeHint();
        const QFontMetrics metrics = fontMetrics();
        int widest = 0;
        for (const QString &text : texts_)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        // What QLineEdit paints beside the text: one pixel for the cursor,
        // glyphs that reach past their advance, its own margin on each side,
        // and the text and contents margins.
        const QMargins textMargin = textMargins();
        const QMargins contentsMargin = contentsMargins();
        const int width = widest + 1 + std::max(0, -metrics.minLeftBearing())
            + std::max(0, -metrics.minRightBearing()) + 2 * kLineEditMargin + textMargin.left()
            + textMargin.right() + contentsMargin.left() + contentsMargin.right();
        QStyleOptionFrame option;
        initStyleOption(&option);
        const int fit = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, 0), this).width();
        return {std::max(hint.width(), fit), hint.height()};
    }

private:
    static constexpr int kLineEditMargin = 2; // QLineEdit's, around its text, pixels

    QStringList texts_;
};

} // namespace

Param_Ell::Param_Ell(QWidget *parent) : PersistentDialog(parent)
{
    setObjectName(QStringLiteral("Param_Ell"));
    setWindowTitle(QStringLiteral("Параметры эллипсоида (только чтение):"));
    setWindowFlags(kFixedDialog);
    auto *form = new QFormLayout;
    const std::array<std::pair<const char16_t *, const char16_t *>, 5> rows = {{
        {u"Имя", u"Krassovsky"},
        {u"Основная полуось (м) :", u"6378245"},
        {u"Дополнительная полуось (м) :", u"6356863.019"},
        {u"Сжатие (1/f):", u"298.3"},
        {u"Эксцентриситет:", u"0.081813333583468"},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        texts[i] = new ValueBox(QString::fromUtf16(rows[i].second), this);
        form->addRow(QString::fromUtf16(rows[i].first), texts[i]);
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    reserveTitleWidth(layout);
}

Param7::Param7(QWidget *parent) : PersistentDialog(parent)
{
    setObjectName(QStringLiteral("Param7"));
    setWindowTitle(QStringLiteral("Параметры перевода системы отсчета (только чтение):"));
    setWindowFlags(kFixedDialog);

    auto *caption = new QLabel(QStringLiteral("Семь параметров:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItem(QStringLiteral("Krassovsky"));
    CmdKras = new QPushButton(QStringLiteral("..."), this);
    CmdKras->setObjectName(QStringLiteral("CmdKras"));
    auto *ellipsoidRow = new QHBoxLayout;
    ellipsoidRow->addWidget(new QLabel(QStringLiteral("Эллипсоид:"), this));
    ellipsoidRow->addWidget(Combo1, 1);
    ellipsoidRow->addWidget(CmdKras);

    auto *frame = new QGroupBox(QStringLiteral("Параметры"), this);
    Option1 = new QRadioButton(QStringLiteral("В WGS-84"), frame);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Из WGS-84"), frame);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setChecked(true);
    auto *options = new QHBoxLayout;
    // Each at the start of its half and only as wide as its caption, also
    // when the window is widened for its title: a radio button takes clicks
    // on its circle and caption only.
    options->addWidget(Option1, 1, Qt::AlignLeft);
    options->addWidget(Option2, 1, Qt::AlignLeft);
    auto *form = new QFormLayout;
    const std::array<double, 7> toWgs = Values(geodesy::kKrassovskyToWgs);
    const std::array<double, 7> fromWgs = Values(geodesy::Negated(geodesy::kKrassovskyToWgs));
    const QLocale locale;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Before any choice the boxes hold the set to WGS-84 as plain texts.
        auto *box = new ValueBox(QString::number(toWgs[i]), frame);
        box->setShownTexts({box->text(), locale.toString(toWgs[i]), locale.toString(fromWgs[i])});
        texts[i] = box;
        texts[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        form->addRow(QString::fromUtf16(kLabels[i]), texts[i]);
    }
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(options);
    frameLayout->addLayout(form);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(ellipsoidRow);
    layout->addWidget(frame);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    reserveTitleWidth(layout);

    connect(Option1, &QRadioButton::clicked, this, [this] { showSet(true); });
    connect(Option2, &QRadioButton::clicked, this, [this] { showSet(false); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdKras, &QPushButton::clicked, this, [this] { ShowPersistent(ellipsoid_, this); });
}

Param7::~Param7() = default;

void Param7::showSet(bool toWgs)
{
    const QLocale locale;
    const std::array<double, 7> values =
        Values(toWgs ? geodesy::kKrassovskyToWgs : geodesy::Negated(geodesy::kKrassovskyToWgs));
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i]->setText(locale.toString(values[i]));
}

} // namespace kvadrel::ui
