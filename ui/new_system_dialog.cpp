/*
 * Lets the user type in one coordinate system or take it over from a list file, and gives it out
 * as a SystemFields record. Keys typed into a watched box pass through eventFilter() first, and a
 * box that loses the focus is tidied by leave(). showEvent() notes what the boxes hold, and done()
 * puts that back for any result but Accepted. confirm() works out the central meridian before the
 * dialog closes, while loadIniFile() fills the boxes only from an entry that was read without
 * error.
 */
#include "ui/new_system_dialog.h"

#include "engine/number_format.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "ui/message_prompter.h"
#include "ui/system_list_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kvadrel::ui {

namespace {

constexpr double kMaxMinutesOrSeconds = 59;
constexpr qsizetype kMaxNameLength = 10; // characters that can be typed

QLineEdit *Box(QWidget *parent, const char *name, const QString &text, Qt::Alignment align = Qt::AlignRight)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setAlignment(align);
    return box;
}

} // namespace

MySist::MySist(QChar decimal, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), decimal_(decimal), dialogs_(dialogs), listFile_(QStringLiteral("Kvadrel06.ini"))
{
    setObjectName(QStringLiteral("MySist"));
    setWindowTitle(tr("New system grid"));

    NameMy = Box(this, "NameMy", QStringLiteral("63(P4)"), Qt::AlignCenter);
    cUTM = new QComboBox(this);
    cUTM->setObjectName(QStringLiteral("cUTM"));
    cUTM->addItems({QStringLiteral("UTM"), QStringLiteral("UTM-42")});
    Text6 = Box(this, "Text6", QStringLiteral("KRASS"), Qt::AlignLeft);
    // For display only: fields() and setFields() leave this box out, and it gets no event filter.
    Text6->setReadOnly(true);
    T1 = Box(this, "T1", QStringLiteral("41"));
    M1 = Box(this, "M1", QStringLiteral("29"));
    S1 = Box(this, "S1", QStringLiteral("00.0000"));
    dYmy = Box(this, "dYmy", QStringLiteral("250000.000"));
    dXmy = Box(this, "dXmy", QStringLiteral("-12900.5630"));
    TxZone = Box(this, "TxZone", QStringLiteral("4"), Qt::AlignCenter);
    cmdLoad = new QPushButton(tr("&Load ini-file"), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdLoad->setToolTip(tr("Load from Kvadrel.ini"));
    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));

    // The angle boxes sit in one row, each followed by its sign.
    auto *angle = new QHBoxLayout;
    for (const auto &[box, sign] : {std::pair{T1, u"°"}, std::pair{M1, u"'"}, std::pair{S1, u"\""}}) {
        box->setFrame(false);
        angle->addWidget(box);
        angle->addWidget(new QLabel(QString::fromUtf16(sign), this));
    }
    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), NameMy);
    form->addRow(tr("Type:"), cUTM);
    form->addRow(tr("Datum:"), Text6);
    form->addRow(tr("C.Meridian"), angle);
    form->addRow(tr("False East.                                           m"), dYmy);
    form->addRow(tr("False North.                                         m"), dXmy);
    form->addRow(tr("№ zone"), TxZone);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdLoad);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Creation: the initial texts in the separator in use.
    if (decimal_ != u'.') {
        // Of the initial texts only these three hold a point. With a comma in use, 250000.000
        // becomes 250000,000, so that leave() can read it back with the same decimal_.
        for (QLineEdit *box : {S1, dXmy, dYmy})
            box->setText(box->text().replace(u'.', decimal_));
    }
    cUTM->setCurrentIndex(0);

    for (QLineEdit *box : {NameMy, T1, M1, S1, dYmy, dXmy, TxZone})
        box->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &MySist::confirm);
    connect(cmdLoad, &QPushButton::clicked, this, &MySist::loadIniFile);
}

// The values are matched to SystemFields by position, and all but the index are strings, so two of
// them swapped here would still compile.
SystemFields MySist::fields() const
{
    return {NameMy->text(), cUTM->currentIndex(), T1->text(), M1->text(), S1->text(),
            dYmy->text(),   dXmy->text(),         TxZone->text()};
}

// Texts set here do not pass through eventFilter() or leave(): they appear exactly as given,
// without reformatting or a warning.
void MySist::setFields(const SystemFields &f)
{
    NameMy->setText(f.NameMy);
    cUTM->setCurrentIndex(f.cUTM);
    T1->setText(f.T1);
    M1->setText(f.M1);
    S1->setText(f.S1);
    dYmy->setText(f.dYmy);
    dXmy->setText(f.dXmy);
    TxZone->setText(f.TxZone);
}

void MySist::setListFile(const QString &path) { listFile_ = path; }

void MySist::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again after being minimised: still the same opening
    opened_ = fields();
    // Kept apart from opened_ because setFields() does not touch the button, while typing or
    // leaving a name does.
    okEnabledOpened_ = OKButton->isEnabled();
    cancelled_ = false;
}

// OK, Escape and the close box all end here. The flag has to be set before QDialog::done(), since
// hiding the dialog can send the focus-out that runs leave(). The old texts go back only after
// that.
void MySist::done(int result)
{
    if (result != Accepted)
        cancelled_ = true; // the box that loses the focus as the dialog hides keeps the text put back
    QDialog::done(result);
    if (result != Accepted) {
        setFields(opened_);
        OKButton->setEnabled(okEnabledOpened_);
    }
}

// Judges one character without looking at the rest of the box, so a minus in the middle of a
// number gets through. Whether the whole text is a number is settled in leave(). NameMy does not
// come here, as eventFilter() deals with it by length.
bool MySist::acceptsKey(QLineEdit *box, QChar c) const
{
    const bool digit = c >= u'0' && c <= u'9';
    if (box == T1 || box == M1)
        return digit;
    if (box == S1)
        return digit || c == decimal_;
    return digit || c == decimal_ || c == u'-'; // dYmy, dXmy, TxZone
}

bool MySist::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape goes on to the dialog, which it cancels.
        if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || key->key() == Qt::Key_Delete
            || key->key() == Qt::Key_Escape)
            return false;
        const QChar c = key->text().at(0);
        if (box == NameMy) {
            OKButton->setEnabled(true);
            // The size is taken before the key goes in: at 9 characters the tenth is let through,
            // at 10 the next is refused.
            if (NameMy->text().size() < kMaxNameLength)
                return false;
        } else if (acceptsKey(box, c)) {
            return false;
        }
        QApplication::beep();
        // True keeps the key from the box; false lets the box handle it as usual.
        return true;
    }
    // Selecting waits for the event loop, because a mouse click that brings the focus is handled
    // after this event and would clear the selection again. With the box as context, the call is
    // dropped if the box is gone.
    if (event->type() == QEvent::FocusIn && box != TxZone)
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    if (event->type() == QEvent::FocusOut && !cancelled_)
        leave(box);
    return false;
}

// Tidies a box once the user has left it. Text that does not read as a number stays as typed, so
// the user can still see and mend it. TxZone has no branch and is left alone.
void MySist::leave(QLineEdit *box)
{
    const QString text = TrimBlanks(box->text()).toString();
    // A separator with no digits counts as empty too, so a lone comma in S1 or a metre box becomes
    // a formatted zero.
    const bool empty = text.isEmpty() || text == QString(decimal_);
    const auto reformat = [&](const NumberPattern &pattern) {
        if (const std::optional<double> v = ReadNumber(text, decimal_))
            box->setText(FormatByPattern(*v, pattern, decimal_));
    };
    if (box == NameMy) {
        OKButton->setEnabled(!text.isEmpty());
    } else if (box == T1 || box == M1) {
        if (text.isEmpty())
            box->setText(QStringLiteral("00"));
        // Reads the box again, not `text`, because an empty box has just been given 00. Text that
        // is no number counts as 0 and brings no warning. The warning changes nothing: 75 is
        // reported, then formatted like any other value.
        if (box == M1 && ReadNumber(box->text(), decimal_).value_or(0) > kMaxMinutesOrSeconds)
            warnAbove59();
        if (!text.isEmpty())
            reformat(patterns::kTwoDigits);
    } else if (box == S1) {
        if (empty) {
            box->setText(FormatByPattern(0, patterns::kFieldSeconds, decimal_));
            return;
        }
        if (ReadNumber(text, decimal_).value_or(0) > kMaxMinutesOrSeconds)
            warnAbove59();
        reformat(patterns::kFieldSeconds);
    } else if (box == dYmy || box == dXmy) {
        if (empty) {
            box->setText(FormatByPattern(0, patterns::kFieldMetres, decimal_));
            return;
        }
        reformat(patterns::kFieldMetres);
    }
}

void MySist::warnAbove59()
{
    ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай"), QStringLiteral("Значение больше 59"));
}

// The meridian must be set before accept(), so that whoever learns of the acceptance finds it
// ready. It is in arc seconds: 41° 29' 00" is 41 * 3600 + 29 * 60 = 149340.
void MySist::confirm()
{
    dLmy = CentralMeridian(fields(), decimal_);
    accept();
}

void MySist::loadIniFile()
{
    const QString path = dialogs_.openFile(this, {}, tr("(*.ini);;All (*.*)"), listFile_);
    if (path.isEmpty())
        return;
    // Only a plain file is read: a named pipe would wait for a writer.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай"),
                       QStringLiteral("Не удалось открыть файл %1: это не обычный файл")
                           .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The choice is noted before the file is opened. Even if opening or reading then fails, the
    // next call proposes this path and listFileChosen has been emitted.
    IniName = path;
    listFile_ = path;
    Q_EMIT listFileChosen(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so only the error state tells a file cut
    // short from a complete one.
    if (file.error() != QFileDevice::NoError)
        return;

    Trans_ini editor(IniName, bytes, this);
    editor.setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" (список основных и дополнительных СК):"));
    // The result of exec() is not used: what was chosen is read from the editor after it closes,
    // and blank parameters mean there is nothing to take.
    editor.exec();
    // An entry is taken whole or not at all: the boxes keep what they had.
    const QString name = editor.selectedName();
    if (TrimBlanks(editor.parameterText()).isEmpty())
        return; // nothing chosen, or an entry with nothing to take
    const Outcome<SystemFields> read = ReadSystemParams(name, editor.parameterText(), decimal_);
    if (!read.ok()) {
        ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Ай-ай-ай"),
                       QStringLiteral("Система «%1» не взята из списка:\n%2").arg(name, read.error()));
        return;
    }
    // opened_ is not changed, so Cancel after a load still goes back to what the dialog showed
    // when it opened.
    setFields(read.value());
}

} // namespace kvadrel::ui
