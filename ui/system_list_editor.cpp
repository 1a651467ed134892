#include "ui/system_list_editor.h"

#include "text/file_saving.h"
#include "ui/layout.h"
#include "ui/message_prompter.h"
#include "ui/persistent_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kvadrel::ui {

namespace {

constexpr int kNarrowWidth = 7125;  // twips: the panel hidden
constexpr int kWideWidth = 12510;   // twips: the panel shown

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1StringView(name));
    return b;
}

} // namespace

Trans_ini::Trans_ini(QString inName, QByteArrayView bytes, QWidget *parent)
    : QDialog(parent), InName(std::move(inName))
{
    setObjectName(QStringLiteral("Trans_ini"));
    setWindowTitle(QStringLiteral("Список основных и дополнительных СК:"));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->hide();
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true); // nothing can be typed or dropped into it
    KeepDisabledTextReadable(Text1); // a main entry's parameters show disabled
    Label5 = new QLabel(QStringLiteral("Эта система координат есть в основном списке "), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-style: italic"));
    Label5->hide();
    CmdOK = Button(this, "CmdOK", tr("OK"));
    Command2 = Button(this, "Command2", tr("Cancel"));
    CmdSv = Button(this, "CmdSv", tr("&Save"));
    CmdAdd = Button(this, "CmdAdd", tr("&New >>"));
    Cmd3Add = Button(this, "Cmd3Add", tr("<< &Add"));
    CmDel = Button(this, "CmDel", tr("&Del"));
    Cmd3Add->hide();

    // One line of captions for each line of Text1.
    auto *labels = new QLabel(tr("Centr.Meridian   = \nFalse East  (dY) = \nFalse North (dX) =\n"
                                 "Type projection:\n№ zone      = \nComment:"),
                              this);
    mainArea_ = new QWidget(this);
    auto *grid = new QGridLayout(mainArea_);
    grid->addWidget(new QLabel(tr("Name: "), mainArea_), 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(labels, 1, 0, Qt::AlignTop);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(Label5, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CmdOK, Command2, CmdSv, CmdAdd, Cmd3Add, CmDel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);

    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    Text3 = new QLineEdit(panel);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text2 = new QPlainTextEdit(QStringLiteral("00°00'00.0000\n0.000\n0.000\nUTM\n"), panel);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command4 = Button(panel, "Command4", tr("Cancel"));
    // Text2's captions, one label a line, stacked from the top; fitToFont()
    // sets them level with Text2's lines.
    auto *captions = new QWidget(panel);
    text2Captions_ = new QVBoxLayout(captions);
    text2Captions_->setSpacing(0);
    for (const QString &caption : {tr("C.Meridian   = "), tr("False East  = "), tr("False North ="),
                                   tr("Type project.:"), tr("Comment")})
        text2Captions_->addWidget(new QLabel(caption, captions));
    text2Captions_->addStretch();
    auto *panelLayout = new QFormLayout(panel);
    panelLayout->addRow(tr("Name:"), Text3);
    panelLayout->addRow(captions, Text2);
    panelLayout->addRow(Command4);
    panel->hide();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mainArea_, 1);
    layout->addWidget(panel, 1);

    connect(Combo1, &QComboBox::activated, this, &Trans_ini::select);
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, [this] {
        restoreDefault();
        accept();
    });
    connect(CmdSv, &QPushButton::clicked, this, &Trans_ini::save);
    connect(CmdAdd, &QPushButton::clicked, this, [this] { showPanel(true); });
    connect(Command4, &QPushButton::clicked, this, [this] { showPanel(false); });
    connect(Cmd3Add, &QPushButton::clicked, this, &Trans_ini::add);
    connect(CmDel, &QPushButton::clicked, this, &Trans_ini::removePending);

    // Opening: a fresh editor on the file as it stands.
    fitToFont();
    resize(twips(kNarrowWidth), twips(4800));
    list_ = LoadSystemList(bytes);
    for (const SystemEntry &e : list_.entries) {
        Combo1->addItem(e.name);
        Combo2->addItem(e.main ? QStringLiteral("!") : QStringLiteral("0"));
    }
    if (list_.defaultIndex >= 0) {
        select(list_.defaultIndex);
        InitText = Text1->toPlainText();
        InitIndex = list_.defaultIndex;
        InitName = Combo1->currentText();
    } else {
        Combo1->setCurrentIndex(-1);
    }
    Label5->hide();
    CmdSv->setEnabled(false);
    CmDel->setEnabled(false);
}

int Trans_ini::twips(int t) const { return TwipsToPixels(t, logicalDpiX()); }

void Trans_ini::fitToFont()
{
    // Every label as wide as its longest line, the blanks that end a caption
    // included: the label's own size leaves them out.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->window() != this)
            continue; // a message box's
        label->ensurePolished(); // the notice is bold italic by its style sheet
        const QFontMetricsF metrics(label->font());
        qreal widest = 0;
        for (const QString &line : label->text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        label->setMinimumWidth(int(std::ceil(widest)));
    }

    // Text2 lays its lines out at the font's line spacing, a fraction of a
    // pixel that adds up, from its frame and document margin down: each
    // caption takes its line's place and height, rounded as Text2 rounds it.
    const qreal line = QFontMetricsF(Text2->font()).lineSpacing();
    const qreal top = Text2->frameWidth() + Text2->document()->documentMargin();
    text2Captions_->setContentsMargins(0, qRound(top), 0, 0);
    for (int i = 0; i < text2Captions_->count(); ++i) {
        if (QWidget *caption = text2Captions_->itemAt(i)->widget())
            caption->setFixedHeight(qRound(top + (i + 1) * line) - qRound(top + i * line));
    }

    // Both boxes hold an angle as the list writes it on one line, also with a
    // scroll bar: a value that wrapped would push the lines below it away
    // from their captions.
    for (QPlainTextEdit *box : {Text1, Text2}) {
        const qreal angle = QFontMetricsF(box->font()).horizontalAdvance(QStringLiteral("00°00'00.0000"));
        const qreal margins = 2 * (box->frameWidth() + box->document()->documentMargin()) + box->cursorWidth();
        box->setMinimumWidth(int(std::ceil(angle + margins))
                             + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box));
    }
}

void Trans_ini::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToFont();
    QDialog::changeEvent(event);
}

QString Trans_ini::selectedName() const { return Combo1->currentText(); }

QString Trans_ini::parameterText() const
{
    QString text = Text1->toPlainText();
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

void Trans_ini::select(int index)
{
    if (index < 0)
        return;
    Combo1->setCurrentIndex(index);
    if (index < list_.entries.size())
        Text1->setPlainText(ParameterText(list_.entries[index].parameters).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Combo2->setCurrentIndex(index);
    const bool main = Combo2->currentText() == u"!";
    Text1->setEnabled(!main);
    CmdOK->setEnabled(!main);
    CmdSv->setEnabled(!main);
    Label5->setVisible(main);
    if (main)
        QApplication::beep();
    if (Combo1->currentText() == Text3->text())
        Text1->setPlainText(Text2->toPlainText());
    CmDel->setEnabled(index == Combo1->count() - 1 && NewPending);
}

void Trans_ini::showPanel(bool shown)
{
    panel->setVisible(shown);
    CmdAdd->setVisible(!shown);
    Cmd3Add->setVisible(shown);
    if (shown)
        CmDel->setEnabled(false);
    // The design width, or what the controls need at a larger font: the
    // window's minimum, which must first follow what was shown and hidden,
    // each area's own layout before the window's.
    for (QWidget *area : {mainArea_, panel})
        area->layout()->activate();
    layout()->activate();
    resize(twips(shown ? kWideWidth : kNarrowWidth), height());
}

void Trans_ini::add()
{
    if (Text3->text().trimmed().isEmpty()) {
        ShowMessageBox(this, QMessageBox::Warning, windowTitle(), QStringLiteral("Введите название системы координат"));
        return;
    }
    if (NewPending) {
        Combo1->removeItem(Combo1->count() - 1);
        Combo2->removeItem(Combo2->count() - 1);
    }
    NewPending = true;
    showPanel(false);
    Combo1->addItem(Text3->text());
    Combo2->addItem(QStringLiteral("0"));
    select(Combo1->count() - 1);
    CmdOK->setEnabled(true);
    CmdSv->setEnabled(true);
    CmDel->setEnabled(true);
}

void Trans_ini::restoreDefault()
{
    if (Combo1->count() > 0)
        select(InitIndex);
    Text1->setPlainText(QString(InitText));
    Combo1->setEditText(InitName);
}

void Trans_ini::removePending()
{
    if (!NewPending)
        return;
    restoreDefault();
    Combo1->removeItem(Combo1->count() - 1);
    Combo2->removeItem(Combo2->count() - 1);
    CmDel->setEnabled(false);
    NewPending = false;
}

void Trans_ini::save()
{
    // From the file as it now stands: a file that cannot be read whole is
    // left as it was.
    QFile in(InName);
    const auto complain = [this](const QString &why) {
        ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."),
                       QStringLiteral("Не удалось сохранить список %1: %2").arg(QDir::toNativeSeparators(InName), why));
    };
    if (!in.open(QIODevice::ReadOnly))
        return complain(in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return complain(in.errorString());
    in.close();
    // The chosen entry goes by its place among the entries of its name, so
    // that of two entries of one name only the chosen one becomes the default.
    // A name typed into the box stands for the first entry of that name; a
    // pending entry, after all the file's entries, is no line of the file.
    const QString name = Combo1->currentText();
    int index = Combo1->currentIndex();
    if (index < 0 || Combo1->itemText(index) != name)
        index = std::max(0, Combo1->findText(name));
    qsizetype occurrence = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(index, list_.entries.size()); ++i)
        occurrence += list_.entries[i].name == name;
    if (const QString why = SaveWhole(InName, SaveSystemList(bytes, name, occurrence)); !why.isEmpty())
        return complain(why);
    accept();
}

void Trans_ini::reject()
{
    // The close box comes here too; before, Escape took the entry chosen.
    restoreDefault();
    QDialog::reject();
}

} // namespace kvadrel::ui
