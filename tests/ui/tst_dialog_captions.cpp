// The dialogs as a Russian user meets them: every caption in Russian under
// the program's translation and as the code writes it without one, Cancel
// that cancels, a number that cannot be read named, and values that read.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "text/cp1251.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/new_system_dialog.h"
#include "ui/ozi_properties.h"
#include "ui/parameter_windows.h"
#include "ui/system_list_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cmath>
#include <functional>
#include <memory>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// The shipped list file at `path`, in place of what was there.
bool CopyExampleList(const QString &path)
{
    QFile::remove(path);
    return QFile::copy(QStringLiteral(KVADREL_EXAMPLES "/Kvadrel06.ini"), path);
}

constexpr double kReadable = 4.5; // WCAG 2, level AA, for text of the usual size

// The program's Russian captions for as long as it lives, loaded as the
// program loads them; the process's later tests see the texts as written.
class RussianCaptions
{
public:
    RussianCaptions()
    {
        const QList<QTranslator *> before = qApp->findChildren<QTranslator *>();
        loaded = LoadProgramTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia));
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            if (!before.contains(t))
                translator_.reset(t);
        }
    }
    ~RussianCaptions()
    {
        if (translator_)
            QCoreApplication::removeTranslator(translator_.get());
    }

    bool loaded = false;

private:
    std::unique_ptr<QTranslator> translator_;
};

// The dialogs by name, as the tests build them.
std::unique_ptr<QWidget> MakeDialog(const QString &name, ScriptedDialogs &dialogs)
{
    if (name == u"MySist")
        return std::make_unique<MySist>(u'.', dialogs);
    if (name == u"Trans_ini")
        return std::make_unique<Trans_ini>(QStringLiteral("list.ini"), QByteArrayView());
    if (name == u"Param7")
        return std::make_unique<Param7>(DatumChoice{}, u'.');
    if (name == u"Param_Ell")
        return std::make_unique<Param_Ell>();
    if (name == u"FmOzi")
        return std::make_unique<FmOzi>();
    return nullptr;
}

// What a dialog shows in words: its title, and its labels, buttons, group
// boxes, value boxes, list items and tooltips.
QStringList TextsOf(const QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (const QWidget *w : dialog->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            texts << group->title();
        else if (const auto *box = qobject_cast<const QLineEdit *>(w)) {
            // A value box shows the ellipsoid's name; what is typed is the user's.
            if (box->isReadOnly() || !box->isEnabled())
                texts << box->text();
        }
        else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (!w->toolTip().isEmpty())
            texts << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// The Latin words of `text` that are not names or data a Russian text keeps:
// the projections, the ellipsoid's code, programs, standards, a file's
// extension, the axes.
QStringList EnglishWords(const QString &text)
{
    static const QStringList kept{"UTM", "KRASS", "OziExplorer", "Garmin", "WGS", "EPSG", "ini", "PNG",
                                  "X",   "Y",     "Z",           "dX",     "dY",  "f"};
    QStringList words;
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    for (const QRegularExpressionMatch &m : latin.globalMatch(text)) {
        if (!kept.contains(m.captured()))
            words << m.captured();
    }
    return words;
}

// WCAG 2's relative luminance and contrast, computed here on their own.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SystemFields Record()
{
    return {QStringLiteral("Участок"), 1, QStringLiteral("39"), QStringLiteral("03"), QStringLiteral("00.0000"),
            QStringLiteral("1250000.000"), QStringLiteral("-5811.570"), QStringLiteral("2")};
}

QStringList Strings(const SystemFields &f)
{
    return {f.NameMy, QString::number(f.cUTM), f.T1, f.M1, f.S1, f.dYmy, f.dXmy, f.TxZone};
}

} // namespace

class TestDialogCaptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captions_data();
    void captions();
    void noEnglishLeft_data();
    void noEnglishLeft();
    void everyTranslationFinished();
    void listEditorTitleInCyrillic();
    void newSystemCancels_data();
    void newSystemCancels();
    void newSystemOkKeepsTheEdits();
    void windowKeepsTheRecordOnCancel();
    void listEditorEscapeHandsBackTheDefault();
    void listFileRemembered();
    void unreadableNumberNamed_data();
    void unreadableNumberNamed();
    void readOnlyValuesRead_data();
    void readOnlyValuesRead();

private:
    QTemporaryDir dir;
};

void TestDialogCaptions::captions_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("widget"); // its object name, or empty for any text the dialog shows
    QTest::addColumn<QString>("written"); // without a translation
    QTest::addColumn<QString>("russian");

    // Before, the title read "New sistem grid" and the panel's button "Cansel".
    QTest::newRow("MySist title") << "MySist" << "" << "New system grid" << "Новая система координат";
    QTest::newRow("MySist load") << "MySist" << "cmdLoad" << "&Load ini-file" << "&Загрузить список СК…";
    QTest::newRow("MySist OK") << "MySist" << "OKButton" << "OK" << "ОК";
    QTest::newRow("MySist name") << "MySist" << "" << "Name:" << "Название:";
    QTest::newRow("MySist type") << "MySist" << "" << "Type:" << "Тип:";
    QTest::newRow("MySist datum") << "MySist" << "" << "Datum:" << "Эллипсоид:";
    QTest::newRow("MySist meridian") << "MySist" << "" << "C.Meridian" << "Осевой меридиан:";
    QTest::newRow("MySist false east")
        << "MySist" << "" << "False East.                                           m" << "Смещение по Y (м):";
    QTest::newRow("MySist false north")
        << "MySist" << "" << "False North.                                         m" << "Смещение по X (м):";
    QTest::newRow("MySist zone") << "MySist" << "" << "№ zone" << "№ зоны:";
    QTest::newRow("editor OK") << "Trans_ini" << "CmdOK" << "OK" << "ОК";
    QTest::newRow("editor Cancel") << "Trans_ini" << "Command2" << "Cancel" << "Отмена";
    QTest::newRow("editor panel's Cancel") << "Trans_ini" << "Command4" << "Cancel" << "Отмена";
    QTest::newRow("editor Save") << "Trans_ini" << "CmdSv" << "&Save" << "&Сохранить";
    QTest::newRow("editor New") << "Trans_ini" << "CmdAdd" << "&New >>" << "&Новая >>";
    QTest::newRow("editor Add") << "Trans_ini" << "Cmd3Add" << "<< &Add" << "<< &Добавить";
    QTest::newRow("editor Del") << "Trans_ini" << "CmDel" << "&Del" << "&Удалить";
    QTest::newRow("editor captions")
        << "Trans_ini" << ""
        << "Centr.Meridian   = \nFalse East  (dY) = \nFalse North (dX) =\nType projection:\n№ zone      = \nComment:"
        << "Осевой меридиан = \nСмещение по Y (dY) = \nСмещение по X (dX) =\nТип проекции:\n№ зоны = \nКомментарий:";
    QTest::newRow("editor new entry's meridian") << "Trans_ini" << "" << "C.Meridian   = " << "Осевой меридиан = ";
    QTest::newRow("editor new entry's comment") << "Trans_ini" << "" << "Comment" << "Комментарий";
    QTest::newRow("ellipsoid in the list") << "Param7" << "Combo1" << "Krassovsky" << "Красовского";
    QTest::newRow("Param7 OK") << "Param7" << "OKButton" << "OK" << "ОК";
    QTest::newRow("ellipsoid's name") << "Param_Ell" << "" << "Krassovsky" << "Красовского";
    QTest::newRow("Ozi title") << "FmOzi" << "" << "Ozi-Properties" << "Свойства точек OziExplorer";
}

// The caption of `widget`, or every text the dialog shows.
static QStringList Shown(const QWidget *dialog, const QString &widget)
{
    if (widget.isEmpty())
        return TextsOf(dialog);
    const auto *w = dialog->findChild<QWidget *>(widget);
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return {button->text()};
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return {combo->currentText()};
    return {};
}

void TestDialogCaptions::captions()
{
    QFETCH(QString, dialog);
    QFETCH(QString, widget);
    QFETCH(QString, written);
    QFETCH(QString, russian);
    ScriptedDialogs dialogs;
    {
        const std::unique_ptr<QWidget> d = MakeDialog(dialog, dialogs);
        QVERIFY2(Shown(d.get(), widget).contains(written), qPrintable(Shown(d.get(), widget).join(" | ")));
    }
    const RussianCaptions ru;
    QVERIFY(ru.loaded);
    const std::unique_ptr<QWidget> d = MakeDialog(dialog, dialogs);
    QVERIFY2(Shown(d.get(), widget).contains(russian), qPrintable(Shown(d.get(), widget).join(" | ")));
}

void TestDialogCaptions::noEnglishLeft_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : {"MySist", "Trans_ini", "Param7", "Param_Ell", "FmOzi"})
        QTest::newRow(name) << name;
}

// Before, each of these dialogs showed English words under a Russian locale.
void TestDialogCaptions::noEnglishLeft()
{
    QFETCH(QString, dialog);
    ScriptedDialogs dialogs;
    QStringList english;
    for (const QString &t : TextsOf(MakeDialog(dialog, dialogs).get()))
        english << EnglishWords(t);
    QVERIFY2(!english.isEmpty(), "written in English in the code, or this test sees nothing");

    const RussianCaptions ru;
    QVERIFY(ru.loaded);
    const std::unique_ptr<QWidget> d = MakeDialog(dialog, dialogs);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    for (const QString &t : TextsOf(d.get()))
        QVERIFY2(EnglishWords(t).isEmpty(), qPrintable(t));
    // The list file's filter too.
    if (auto *mySist = qobject_cast<MySist *>(d.get())) {
        QTest::mouseClick(mySist->cmdLoad, Qt::LeftButton); // cancelled by the scripted dialog
        QCOMPARE(dialogs.filters.last(), "Списки СК (*.ini);;Все файлы (*.*)");
    }
}

void TestDialogCaptions::everyTranslationFinished()
{
    QFile ts(QStringLiteral(KVADREL_TRANSLATIONS));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ts.readAll());
    QVERIFY(!text.contains(u"type=\"unfinished\""));
    QVERIFY(!text.contains(u"<translation></translation>"));
    QVERIFY(!text.contains(u"<translation/>"));
    for (const char *context : {"MySist", "Trans_ini", "Param7", "Param_Ell", "FmOzi"})
        QVERIFY2(text.contains(QStringLiteral("<name>kvadrel::ui::%1</name>").arg(QLatin1StringView(context))), context);
}

// Before, the title of the list's editor spelled "(cписок" with a Latin "c".
void TestDialogCaptions::listEditorTitleInCyrillic()
{
    const QString ini = dir.filePath("Kvadrel06.ini");
    QVERIFY(CopyExampleList(ini));
    ScriptedDialogs dialogs;
    dialogs.answers << ini;
    MySist d(u'.', dialogs);
    d.show();
    QString title;
    OnNextModal([&title](QWidget *modal) {
        title = modal->windowTitle();
        qobject_cast<QDialog *>(modal)->reject();
    });
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    QCOMPARE(title, QString::fromUtf8("Kvadrel06.ini (список основных и дополнительных СК):"));
    QVERIFY(!title.contains(u'c'));
}

void TestDialogCaptions::newSystemCancels_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the close box") << "close";
    QTest::newRow("Escape in a number box") << "escape in T1";
    QTest::newRow("Escape in the name") << "escape in NameMy";
}

// Before, the close box left the edits in the boxes, for the window to take
// as the new record, and Escape in a number box was only a beep.
void TestDialogCaptions::newSystemCancels()
{
    QFETCH(QString, how);
    ScriptedDialogs dialogs;
    MySist d(u'.', dialogs);
    d.setFields(Record());
    bool closed = false;
    OnNextModal([&](QWidget *modal) {
        auto *m = qobject_cast<MySist *>(modal);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->NameMy->setText(QStringLiteral("Другая"));
        m->cUTM->setCurrentIndex(0);
        for (QLineEdit *box : {m->T1, m->dYmy}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, "7");
        }
        m->TxZone->setText("9");
        if (how == u"close") {
            m->close();
        } else {
            QLineEdit *box = how == u"escape in T1" ? m->T1 : m->NameMy;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Escape);
        }
        closed = !m->isVisible();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(closed);
    QCOMPARE(Strings(d.fields()), Strings(Record()));
    QVERIFY(d.OKButton->isEnabled());

    // Opened again, it shows the record, and OK takes it.
    OnNextModal([](QWidget *modal) {
        auto *m = qobject_cast<MySist *>(modal);
        QCOMPARE(m->NameMy->text(), "Участок");
        QTest::mouseClick(m->OKButton, Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(d.dLmy, 39 * 3600.0 + 3 * 60);
}

void TestDialogCaptions::newSystemOkKeepsTheEdits()
{
    ScriptedDialogs dialogs;
    MySist d(u'.', dialogs);
    d.setFields(Record());
    OnNextModal([](QWidget *modal) {
        auto *m = qobject_cast<MySist *>(modal);
        m->NameMy->setText(QStringLiteral("Другая"));
        m->T1->setText("45");
        QTest::mouseClick(m->OKButton, Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    SystemFields edited = Record();
    edited.NameMy = QStringLiteral("Другая");
    edited.T1 = "45";
    QCOMPARE(Strings(d.fields()), Strings(edited));
}

// Before, the window took the edits of a dialog closed by its box as the
// system's new record and name.
void TestDialogCaptions::windowKeepsTheRecordOnCancel()
{
    ModalAnswerer answerer({}); // any warning of the window is answered OK
    Form1 window(std::make_unique<ScriptedDialogs>());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        d->NameMy->setText(QStringLiteral("Моя"));
        d->T1->setText("45");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Combo2->setCurrentIndex(kFirstUserPosition);
    QVERIFY(window.userSystems().first);
    const CoordSystem record = window.userSystems().first->record;
    QCOMPARE(record.CMeridian, 45 * 3600.0 + 29 * 60); // 45°29'

    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QCOMPARE(d->NameMy->text(), "Моя");
        d->NameMy->setText(QStringLiteral("Чужая"));
        d->T1->setText("50");
        d->TxZone->setText("9");
        d->close();
    });
    window.mnuMySist1->trigger();
    QCOMPARE(window.userSystems().first->name, "Моя");
    QVERIFY(window.userSystems().first->record == record);
    QCOMPARE(window.Combo2->itemText(kFirstUserPosition), "Моя");
    QCOMPARE(window.mnuMySist1->text(), "Моя");
}

// Before, Escape in the list's editor took over the entry chosen there,
// where its Cancel and its close box hand back the file's default one.
void TestDialogCaptions::listEditorEscapeHandsBackTheDefault()
{
    const QString ini = dir.filePath("Kvadrel06.ini");
    QVERIFY(CopyExampleList(ini));
    ScriptedDialogs dialogs;
    dialogs.answers << ini;
    MySist d(u'.', dialogs);
    d.NameMy->setText("Прежняя");
    d.show();
    OnNextModal([](QWidget *modal) {
        auto *e = qobject_cast<Trans_ini *>(modal);
        QVERIFY(e);
        const int zone9 = e->Combo1->findText("42(zone9)");
        e->Combo1->setCurrentIndex(zone9);
        Q_EMIT e->Combo1->activated(zone9);
        QTest::keyClick(e->Combo1, Qt::Key_Escape);
    });
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    QCOMPARE(d.NameMy->text(), "63(P4)"); // the file's default entry
    QCOMPARE(d.TxZone->text(), "4");
}

void TestDialogCaptions::listFileRemembered()
{
    const QString ini = dir.filePath("my list.ini");
    QVERIFY(CopyExampleList(ini));
    ScriptedDialogs dialogs;
    MySist d(u'.', dialogs);
    QSignalSpy chosen(&d, &MySist::listFileChosen);
    QCOMPARE(d.listFile(), "Kvadrel06.ini");
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton); // cancelled
    QCOMPARE(dialogs.proposals.last(), "Kvadrel06.ini");
    QCOMPARE(chosen.size(), 0);

    d.setListFile(dir.filePath("kept.ini"));
    QCOMPARE(d.listFile(), dir.filePath("kept.ini"));
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    QCOMPARE(dialogs.proposals.last(), dir.filePath("kept.ini"));

    dialogs.answers << ini;
    OnNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toString(), ini);
    QCOMPARE(d.listFile(), ini);
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    QCOMPARE(dialogs.proposals.last(), ini);
}

void TestDialogCaptions::unreadableNumberNamed_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        const QString d = decimal == u'.' ? "point: " : "comma: ";
        QTest::newRow(qPrintable(d + "a minus inside")) << decimal << 1 << "1-2" << "Преобразование Y (м)";
        QTest::newRow(qPrintable(d + "two separators")) << decimal << 3 << "0.1.2" << "Вращение X (сек)";
        QTest::newRow(qPrintable(d + "a minus alone")) << decimal << 6 << "-" << "Множитель масштаба (мм на км)";
    }
}

// Before, OK with a text that is no number only put the focus back into its
// box, without a word.
void TestDialogCaptions::unreadableNumberNamed()
{
    QFETCH(QChar, decimal);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    DatumChoice own;
    own.set = DatumSet::Own;
    Param7 window(own, decimal);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *edit = window.texts[std::size_t(box)];
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);

    ModalAnswerer answerer({QMessageBox::Ok});
    QTest::mouseClick(window.OKButton, Qt::LeftButton);
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, "Ай-ай-ай...");
    QCOMPARE(answerer.shown[0].text, QStringLiteral("В поле «%1» не число: «%2»").arg(field, typed));
    QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
    QVERIFY(window.isVisible());
    QTRY_COMPARE(window.focusWidget(), edit); // the window's, active again or not
    QCOMPARE(edit->selectedText(), typed);

    // Mended, OK closes it without a word.
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    QTest::mouseClick(window.OKButton, Qt::LeftButton);
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY(!window.isVisible());
}

void TestDialogCaptions::readOnlyValuesRead_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("state");
    QTest::newRow("ellipsoid's values") << "Param_Ell" << "";
    QTest::newRow("a published set") << "Param7" << "";
    QTest::newRow("the user's own set") << "Param7" << "own";
    QTest::newRow("the New-system dialog's ellipsoid") << "MySist" << "";
    QTest::newRow("a main entry of the list") << "Trans_ini" << "main";
}

// Before, a greyed value stood at 1.6:1 on its background in Fusion's palette.
void TestDialogCaptions::readOnlyValuesRead()
{
    QFETCH(QString, dialog);
    QFETCH(QString, state);
    QCOMPARE(QApplication::style()->name().toLower(), "fusion");
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> d;
    QList<QWidget *> boxes;
    if (dialog == u"Param7") {
        DatumChoice choice;
        choice.set = state == u"own" ? DatumSet::Own : DatumSet::Epsg5044;
        auto p = std::make_unique<Param7>(choice, u'.');
        for (QLineEdit *box : p->texts)
            boxes << box;
        d = std::move(p);
    } else if (dialog == u"Trans_ini") {
        auto e = std::make_unique<Trans_ini>(
            QStringLiteral("list.ini"), EncodeCp1251(u"!63 (C2)\t27°57'00.0000\t250000\t-11057.63\tUTM\t2\r\n"));
        e->Combo1->setCurrentIndex(0);
        Q_EMIT e->Combo1->activated(0);
        QVERIFY(!e->Text1->isEnabled()); // a main entry is shown greyed
        boxes << e->Text1;
        d = std::move(e);
    } else {
        d = MakeDialog(dialog, dialogs);
        if (auto *m = qobject_cast<MySist *>(d.get()))
            boxes << m->Text6;
        else
            for (QLineEdit *box : qobject_cast<Param_Ell *>(d.get())->texts)
                boxes << box;
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    for (QWidget *box : boxes) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            QVERIFY(line->isReadOnly() || !line->isEnabled() || state == u"own");
        // The colours the box paints with in its state, in a window that is
        // the active one or not.
        QList<QPalette::ColorGroup> groups{QPalette::Disabled};
        if (box->isEnabled())
            groups = {QPalette::Active, QPalette::Inactive};
        for (const QPalette::ColorGroup group : groups) {
            const QColor text = box->palette().color(group, QPalette::Text);
            const QColor background = box->palette().color(group, QPalette::Base);
            const double contrast = Contrast(text, background);
            QVERIFY2(contrast >= kReadable, qPrintable(QStringLiteral("%1 %2: %3 on %4, %5:1")
                                                           .arg(box->objectName())
                                                           .arg(int(group))
                                                           .arg(text.name(), background.name())
                                                           .arg(contrast, 0, 'f', 2)));
        }
        // Greyed still: a disabled value does not look like one to type over.
        if (!box->isEnabled())
            QVERIFY(box->palette().color(QPalette::Disabled, QPalette::Text)
                    != box->palette().color(QPalette::Active, QPalette::Text));
    }
}

QTEST_MAIN(TestDialogCaptions)
#include "tst_dialog_captions.moc"
