// The user's own datum set in the parameter window: a number beyond what a
// datum between the Krassovsky ellipsoid and WGS-84 can be is refused with
// the reason, and the text stays for the user to mend.

#include "text/numbers.h"
#include "ui/parameter_windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kvadrel;
using namespace kvadrel::ui;

class TestDatumBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownSetBounds_data();
    void ownSetBounds();
};

void TestDatumBounds::ownSetBounds_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: taken
    for (const QChar decimal : {kPoint, kComma}) {
        const QString d = decimal == kPoint ? QStringLiteral("point, ") : QStringLiteral("comma, ");
        const auto local = [decimal](QString text) { return text.replace(u'.', decimal); };
        QTest::newRow(qPrintable(d + "a shift of 100,000 km"))
            << decimal << 0 << QStringLiteral("100000000") << QStringLiteral("Преобразование X (м): по модулю не больше 1000");
        QTest::newRow(qPrintable(d + "a shift just beyond"))
            << decimal << 2 << local(QStringLiteral("-1000.5")) << QStringLiteral("Преобразование Z (м): по модулю не больше 1000");
        QTest::newRow(qPrintable(d + "a shift at the bound")) << decimal << 1 << QStringLiteral("-1000") << QString();
        QTest::newRow(qPrintable(d + "a turn of 1,296,000\""))
            << decimal << 3 << QStringLiteral("1296000") << QStringLiteral("Вращение X (сек): по модулю не больше 60");
        QTest::newRow(qPrintable(d + "a turn at the bound")) << decimal << 5 << local(QStringLiteral("-60.0")) << QString();
        QTest::newRow(qPrintable(d + "a scale of 1,000,000 ppm"))
            << decimal << 6 << QStringLiteral("1000000")
            << QStringLiteral("Множитель масштаба (мм на км): по модулю не больше 1000");
        QTest::newRow(qPrintable(d + "a usual scale")) << decimal << 6 << local(QStringLiteral("-0.25")) << QString();
    }
}

// Before, any number was taken: a turn of 1,296,000" moved the points
// anywhere, without a word.
void TestDatumBounds::ownSetBounds()
{
    QFETCH(QChar, decimal);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    DatumChoice start;
    start.set = DatumSet::Own;
    Param7 window(start, decimal);
    std::optional<DatumChoice> chosen;
    connect(&window, &Param7::datumChosen, this, [&chosen](const DatumChoice &c) { chosen = c; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.lblBounds->isHidden());

    QLineEdit *edit = window.texts[std::size_t(box)];
    QVERIFY(edit->isEnabled());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab); // leaves the box: the number is taken, or refused
    if (message.isEmpty()) {
        QVERIFY(chosen);
        QCOMPARE(chosen->own[std::size_t(box)], *ReadNumber(typed, decimal));
        QVERIFY(window.lblBounds->isHidden());
        QTest::mouseClick(window.OKButton, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        return;
    }
    QVERIFY(!chosen);
    QCOMPARE(edit->text(), typed);
    QVERIFY(window.lblBounds->isVisible());
    QCOMPARE(window.lblBounds->text(), message);
    // OK keeps the window open on the box to mend.
    QTest::mouseClick(window.OKButton, Qt::LeftButton);
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->text(), typed);
    // Mended, it is taken and the reason goes.
    QTest::keyClicks(edit, QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(chosen);
    QCOMPARE(chosen->own[std::size_t(box)], 5.0);
    QVERIFY(window.lblBounds->isHidden());
    QTest::mouseClick(window.OKButton, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestDatumBounds)
#include "tst_datum_bounds.moc"
