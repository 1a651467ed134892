#include "ui/parameter_windows.h"

#include "geodesy/similarity.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "ui/message_prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

struct DatumItem
{
    DatumSet set;
    const char16_t *caption;
    const char16_t *source; // the item's tooltip
};
constexpr std::array<DatumItem, 5> kDatumItems{{
    {DatumSet::Builtin, u"Встроенные", u"Собственный набор программы, по умолчанию"},
    {DatumSet::Epsg5044, u"EPSG:5044 (ГОСТ Р 51794-2008)",
     u"EPSG:5044 «Pulkovo 1942 to WGS 84 (20)», ГОСТ Р 51794-2008, через ПЗ-90.02; "
     u"территория России, точность 3 м"},
    {DatumSet::Epsg15865, u"EPSG:15865",
     u"EPSG:15865 «Pulkovo 1942 to WGS 84 (16)», через ПЗ-90 по 30 пунктам на территории СССР; "
     u"точность 4,5 м"},
    {DatumSet::Own, u"Свои",
     u"Свои ключи перехода: сдвиги в метрах, повороты в секундах (поворот системы координат, "
     u"EPSG 9607; для поворота вектора положения знаки поворотов меняются), масштаб в мм на км"},
    {DatumSet::Gost, u"ГОСТ 32453-2017",
     u"ГОСТ 32453-2017, через ПЗ-90.11 набором каждой системы; "
     u"показана сумма наборов СК-42 → ПЗ-90.11 → WGS-84"},
}};

// The seven numbers of a set in the direction shown, in the order of the
// boxes: the way back takes them negated.
DatumNumbers ShownNumbers(const DatumChoice &choice, bool toWgs)
{
    const geodesy::Similarity s = DatumParameters(choice);
    return NumbersOf(toWgs ? s : geodesy::Negated(s));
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
        KeepDisabledTextReadable(this); // greyed, but the value still reads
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

// The caption of box `box` without its colon, as a message names the field.
QString FieldName(std::size_t box)
{
    QString label = QString::fromUtf16(kLabels[box]);
    label.chop(1);
    return label;
}

} // namespace

QString DatumCaption(DatumSet set)
{
    for (const DatumItem &item : kDatumItems) {
        if (item.set == set)
            return QString::fromUtf16(item.caption);
    }
    return {};
}

Param_Ell::Param_Ell(QWidget *parent) : PersistentDialog(parent)
{
    setObjectName(QStringLiteral("Param_Ell"));
    setWindowTitle(QStringLiteral("Параметры эллипсоида (только чтение):"));
    setWindowFlags(kFixedDialog);
    auto *form = new QFormLayout;
    // The ellipsoid's name is a caption, in the user's language; the numbers
    // are the same in every language.
    const std::array<std::pair<const char16_t *, QString>, 5> rows = {{
        {u"Имя", tr("Krassovsky")},
        {u"Основная полуось (м) :", QStringLiteral("6378245")},
        {u"Дополнительная полуось (м) :", QStringLiteral("6356863.019")},
        {u"Сжатие (1/f):", QStringLiteral("298.3")},
        {u"Эксцентриситет:", QStringLiteral("0.081813333583468")},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        texts[i] = new ValueBox(rows[i].second, this);
        form->addRow(QString::fromUtf16(rows[i].first), texts[i]);
    }
    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    reserveTitleWidth(layout);
}

Param7::Param7(const DatumChoice &current, QChar decimal, QWidget *parent)
    : PersistentDialog(parent), choice_(current), decimal_(decimal)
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
    Combo1->addItem(tr("Krassovsky"));
    CmdKras = new QPushButton(QStringLiteral("..."), this);
    CmdKras->setObjectName(QStringLiteral("CmdKras"));
    auto *ellipsoidRow = new QHBoxLayout;
    ellipsoidRow->addWidget(new QLabel(QStringLiteral("Эллипсоид:"), this));
    ellipsoidRow->addWidget(Combo1, 1);
    ellipsoidRow->addWidget(CmdKras);

    cmbDatum = new QComboBox(this);
    cmbDatum->setObjectName(QStringLiteral("cmbDatum"));
    for (const DatumItem &item : kDatumItems) {
        cmbDatum->addItem(QString::fromUtf16(item.caption));
        cmbDatum->setItemData(cmbDatum->count() - 1, QString::fromUtf16(item.source), Qt::ToolTipRole);
    }
    cmbDatum->setCurrentIndex(int(std::find_if(kDatumItems.begin(), kDatumItems.end(),
                                                [this](const DatumItem &item) { return item.set == choice_.set; })
                                   - kDatumItems.begin()));
    auto *setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("Набор параметров:"), this));
    setRow->addWidget(cmbDatum, 1);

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
    const DatumNumbers toWgs = ShownNumbers(choice_, true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Before any choice the boxes hold the built-in set to WGS-84 as
        // plain texts, any other set in the window's format.
        auto *box = new ValueBox(choice_.set == DatumSet::Builtin ? QString::number(toWgs[i])
                                                                  : NumberText(toWgs[i], decimal_),
                                 frame);
        // As wide as every published set needs, either way.
        QStringList shown{box->text()};
        for (const DatumItem &item : kDatumItems) {
            for (const bool way : {true, false})
                shown << NumberText(ShownNumbers({item.set}, way)[i], decimal_);
        }
        box->setShownTexts(shown);
        box->setEnabled(choice_.set == DatumSet::Own);
        box->installEventFilter(this);
        texts[i] = box;
        texts[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        form->addRow(QString::fromUtf16(kLabels[i]), texts[i]);
        connect(box, &QLineEdit::editingFinished, this, [this, i] {
            if (take(i) != Taken::Yes)
                QApplication::beep();
        });
    }
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(options);
    frameLayout->addLayout(form);
    lblBounds = new QLabel(frame);
    lblBounds->setObjectName(QStringLiteral("lblBounds"));
    lblBounds->hide();
    frameLayout->addWidget(lblBounds);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter in a box of the user's own set is OK, never the ellipsoid's window.
    OKButton->setDefault(true);
    CmdKras->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(ellipsoidRow);
    layout->addLayout(setRow);
    layout->addWidget(frame);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    reserveTitleWidth(layout);

    // What was typed in one direction is taken before the other shows.
    connect(Option1, &QRadioButton::clicked, this, [this] {
        takeAll();
        showSet(true);
    });
    connect(Option2, &QRadioButton::clicked, this, [this] {
        takeAll();
        showSet(false);
    });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdKras, &QPushButton::clicked, this, [this] { ShowPersistent(ellipsoid_, this); });
    connect(cmbDatum, &QComboBox::activated, this, &Param7::chooseSet);
}

Param7::~Param7() = default;

void Param7::done(int result)
{
    // A number typed and not yet left counts too, however the window closes;
    // OK (and Enter) leaves a text that is no number for the user to mend,
    // and says which, and a number beyond its bound, which lblBounds names.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Taken taken = take(i);
        if (taken == Taken::Yes || result != Accepted)
            continue;
        if (taken == Taken::NoNumber) {
            ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."),
                           QStringLiteral("В поле «%1» не число: «%2»").arg(FieldName(i), texts[i]->text()));
        }
        texts[i]->setFocus();
        texts[i]->selectAll();
        return;
    }
    PersistentDialog::done(result);
}

void Param7::chooseSet(int index)
{
    if (index < 0 || index >= int(kDatumItems.size()))
        return;
    takeAll();
    choice_.set = kDatumItems[std::size_t(index)].set;
    const bool own = choice_.set == DatumSet::Own;
    for (QLineEdit *box : texts)
        box->setEnabled(own);
    showSet(Option1->isChecked());
    Q_EMIT datumChosen(choice_);
}

void Param7::showSet(bool toWgs)
{
    const DatumNumbers values = ShownNumbers(choice_, toWgs);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i]->setText(NumberText(values[i], decimal_));
        texts[i]->setModified(false);
    }
}

bool Param7::eventFilter(QObject *watched, QEvent *event)
{
    // The keys the other numeric boxes take: digits, a decimal separator and
    // the minus sign.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->text().isEmpty()
            || !key->text().at(0).isPrint())
            return false;
        const QChar c = key->text().at(0);
        if ((c >= u'0' && c <= u'9') || c == kPoint || c == kComma || c == u'-')
            return false;
        QApplication::beep();
        return true;
    }
    return PersistentDialog::eventFilter(watched, event);
}

Param7::Taken Param7::take(std::size_t box)
{
    QLineEdit *edit = texts[box];
    if (choice_.set != DatumSet::Own || !edit->isModified())
        return Taken::Yes;
    const QString typedText = edit->text();
    const QStringView text = TrimBlanks(typedText);
    // An empty box is 0, as in the other numeric boxes. Either separator
    // reads, so that numbers pasted from a published table do.
    const std::optional<double> typed =
        text.isEmpty() ? 0.0 : ReadNumberEither(text, decimal_, OtherSeparator(decimal_));
    if (!typed)
        return Taken::NoNumber;
    if (!DatumNumberInBounds(box, *typed)) {
        lblBounds->setText(QStringLiteral("%1: по модулю не больше %2")
                               .arg(FieldName(box), NumberText(DatumNumberBound(box), decimal_)));
        lblBounds->show();
        return Taken::Beyond;
    }
    lblBounds->hide();
    lblBounds->clear();
    // The way back shows every number negated.
    choice_.own[box] = Option1->isChecked() ? *typed : -*typed;
    edit->setText(NumberText(*typed, decimal_));
    Q_EMIT datumChosen(choice_);
    return Taken::Yes;
}

void Param7::takeAll()
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        take(i);
}

} // namespace kvadrel::ui
