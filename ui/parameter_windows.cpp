#include "ui/parameter_windows.h"

#include "geodesy/datum_shift.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

QLineEdit *ReadOnlyBox(QWidget *parent, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setEnabled(false);
    return box;
}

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
        texts[i] = ReadOnlyBox(this, QString::fromUtf16(rows[i].second));
        form->addRow(QString::fromUtf16(rows[i].first), texts[i]);
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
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
    options->addWidget(Option1);
    options->addWidget(Option2);
    auto *form = new QFormLayout;
    const std::array<double, 7> toWgs = Values(geodesy::kKrassovskyToWgs);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Before any choice the boxes hold the set to WGS-84 as plain texts.
        texts[i] = ReadOnlyBox(frame, QString::number(toWgs[i]));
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
