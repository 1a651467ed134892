// The window's CSV columns. Open of a CSV whose header does not tell which
// columns hold the points: the window asks, in a dialog of the header's
// titles, and reads the file by the columns chosen; Cancel leaves everything
// as it was. Save results names a grid CSV's columns northing and easting.

#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/csv_columns_dialog.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// The items of a list, as the dialog shows them.
QStringList Items(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// What the dialog showed when it came.
struct Seen
{
    bool shown = false;
    QString title;
    QStringList xItems;
    CsvColumns proposed;
    bool okAtFirst = false;
};

// Chooses the titles in the next columns dialog and clicks OK, or Cancel
// when `choice` is empty; notes what it showed.
void AnswerColumns(Seen &seen, std::optional<CsvColumns> choice)
{
    OnNextModal([&seen, choice](QWidget *modal) {
        auto *dialog = qobject_cast<CsvColumnsDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.xItems = Items(dialog->list(CsvRole::X));
        seen.proposed = dialog->columns();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        seen.okAtFirst = buttons->button(QDialogButtonBox::Ok)->isEnabled();
        if (!choice) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        for (const CsvRole role : {CsvRole::X, CsvRole::Y, CsvRole::H, CsvRole::Name}) {
            QComboBox *list = dialog->list(role);
            const QString &title = (*choice)[role];
            list->setCurrentIndex(title.isEmpty() ? 0 : list->findText(title));
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

CsvColumns Columns(QString x, QString y, QString h = {}, QString name = {})
{
    CsvColumns c;
    c.x = std::move(x);
    c.y = std::move(y);
    c.h = std::move(h);
    c.name = std::move(name);
    return c;
}

} // namespace

class TestCsvColumnsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void asksForColumnsOfAGrid();
    void asksWhenTheHeaderReadsTwoWays();
    void cancelKeepsEverything();
    void okNeedsXAndY();
    void noQuestionForAList();
    void saveResultsNamesNorthingAndEasting();
    void statusCountsRowsOfNoPoint();
    void statusTellsHowXAndYWereRead();

private:
    void open(const QString &name, const QByteArray &bytes);

    QTemporaryDir dir;
    ScriptedDialogs *dialogs = nullptr;
    Form1 *window = nullptr;
};

void TestCsvColumnsDialog::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // "," in the pane
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestCsvColumnsDialog::cleanup()
{
    delete window;
    window = nullptr;
    QLocale::setDefault(QLocale::c());
}

void TestCsvColumnsDialog::open(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    WriteAll(path, bytes);
    dialogs->answers << path;
    window->mnuOpen->trigger();
}

// Before, such a file opened as a list whose every line failed.
void TestCsvColumnsDialog::asksForColumnsOfAGrid()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    Seen seen;
    AnswerColumns(seen, Columns("E", "N", "Elev", "ID"));
    open("survey.csv", "ID,E,N,Elev\nP1,7412345.678,6181234.567,150.25\n");
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Столбцы CSV"));
    QCOMPARE(seen.xItems, QStringList({"(нет)", "ID", "E", "N", "Elev"}));
    QVERIFY(!seen.okAtFirst);
    // X is the easting: the pane gets the program's X, the northing, first.
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("P1;6181234,567;7412345,678;150,25"));
    QCOMPARE(window->Combo1->currentIndex(), k42Zone7Position);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    QVERIFY2(window->statusText().startsWith(QStringLiteral("Прочитано точек из файла CSV: 1")),
             qPrintable(window->statusText()));
}

// The header's own reading, lat and lon, is proposed; the user takes x and y.
void TestCsvColumnsDialog::asksWhenTheHeaderReadsTwoWays()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    Seen seen;
    AnswerColumns(seen, Columns("x", "y", {}, "name"));
    open("both.csv", "name,lat,lon,x,y\nA,55.75,37.5,7412345.678,6181234.567\n");
    QVERIFY(seen.shown);
    QCOMPARE(seen.proposed.x, QStringLiteral("lon"));
    QCOMPARE(seen.proposed.y, QStringLiteral("lat"));
    QCOMPARE(seen.proposed.name, QStringLiteral("name"));
    QVERIFY(seen.okAtFirst);
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("A;6181234,567;7412345,678;0"));
    QCOMPARE(window->Combo1->currentIndex(), k42Zone7Position);
}

void TestCsvColumnsDialog::cancelKeepsEverything()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Txt1->setPlainText("A 1 2");
    window->Txt2->setPlainText("out");
    window->Txt1->document()->setModified(false);
    const QString title = window->windowTitle();
    for (const QByteArray &file : {QByteArray("ID,E,N\nP1,1,2\n"), QByteArray("name,lat,lon,x,y\nA,55,37,1,2\n")}) {
        Seen seen;
        AnswerColumns(seen, std::nullopt);
        open("cancelled.csv", file);
        QVERIFY(seen.shown);
        QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("A 1 2"));
        QCOMPARE(window->Txt2->toPlainText(), QStringLiteral("out"));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->Combo1->currentIndex(), k42Zone7Position);
    }
}

void TestCsvColumnsDialog::okNeedsXAndY()
{
    CsvColumnsDialog dialog({"id", "", "E", "N"}, {}, nullptr);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(Items(dialog.list(CsvRole::H)), QStringList({"(нет)", "id", "E", "N"})); // an empty title is no choice
    QVERIFY(!ok->isEnabled());
    dialog.list(CsvRole::X)->setCurrentIndex(2);
    QVERIFY(!ok->isEnabled());
    dialog.list(CsvRole::Y)->setCurrentIndex(3);
    QVERIFY(ok->isEnabled());
    const CsvColumns chosen = dialog.columns();
    QCOMPARE(chosen.x, QStringLiteral("E"));
    QCOMPARE(chosen.y, QStringLiteral("N"));
    QVERIFY(chosen.h.isEmpty() && chosen.name.isEmpty());
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    for (const char *caption : {"Восток (X) или долгота:", "Север (Y) или широта:", "Высота:", "Имя:"})
        QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
}

// A list named .csv, its first line a point's, opens as a list without a question.
void TestCsvColumnsDialog::noQuestionForAList()
{
    // A question that came would be cancelled, and noted.
    bool asked = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&asked] {
        if (auto *dialog = qobject_cast<CsvColumnsDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    watch.start(5);
    open("list.csv", "P1 6181234,567 7412345,678 150\nP2 6181235,5 7412346,5 151\n");
    QVERIFY(!asked);
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("P1 6181234,567 7412345,678 150\nP2 6181235,5 7412346,5 151\n"));
}

// Before, a grid CSV saved was name,x,y,h, which GIS tools read the other way round.
void TestCsvColumnsDialog::saveResultsNamesNorthingAndEasting()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(k42Zone7Position);
    window->Combo3->setCurrentIndex(1); // Name;X;Y;H
    window->Txt1->setPlainText(QStringLiteral("P1 6181234,567 7412345,678 150"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QString path = dir.filePath("results.csv");
    dialogs->answers << path;
    window->mnuSvRez->trigger();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readLine(), QByteArray("name,northing,easting,h\r\n"));
    QVERIFY(saved.readLine().startsWith("P1,6181234.567,7412345.678,150"));
}

// GDAL's CSV of a layer with a line: its point read (longitude and latitude,
// the source system chosen being geodetic), the line's row counted.
void TestCsvColumnsDialog::statusCountsRowsOfNoPoint()
{
    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    open("gdal.csv", "WKT,name\n\"POINT Z (37.5 55.75 12.5)\",A\n\"LINESTRING (1 2,3 4)\",L\n");
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("A;55,75;37,5;12,5"));
    QCOMPARE(window->Combo1->currentIndex(), kWgs84Position);
    QCOMPARE(window->statusText(),
             QStringLiteral("Прочитано точек из файла CSV: 1; пропущено строк без точки: 1; X и Y — долгота и широта"));
}

// GDAL's X and Y are read as the source system chosen says: the status line
// tells how, so that degrees taken for a grid's metres show at once.
void TestCsvColumnsDialog::statusTellsHowXAndYWereRead()
{
    window->Combo1->setCurrentIndex(k63C2Position);
    open("gdal.csv", "X,Y,name\n855254.044,211605.661,A\n");
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("A;211605,661;855254,044;0"));
    QCOMPARE(window->statusText(),
             QStringLiteral("Прочитано точек из файла CSV: 1; X и Y — восток и север системы «63 (C2)»"));
    // Titles that say what they are need no word.
    open("own.csv", "name,northing,easting\nA,211605.661,855254.044\n");
    QCOMPARE(window->statusText(), QStringLiteral("Прочитано точек из файла CSV: 1"));
}

QTEST_MAIN(TestCsvColumnsDialog)
#include "tst_csv_columns_dialog.moc"
