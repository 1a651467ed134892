// Map-sheet names at every scale over the whole Earth, and back from a name
// to the sheet's corners. The named points were worked out by hand from the
// division of each scale; the rest are properties every sheet must have.

#include "geodesy/sheets.h"

#include <QTest>

#include <random>

using namespace kvadrel::geodesy;

Q_DECLARE_METATYPE(kvadrel::geodesy::SheetScale)

namespace {


constexpr MicroArcSeconds kDegree = kMicroArcSecondsPerDegree;
constexpr MicroArcSeconds kMinute = kDegree / 60;

QString Name(SheetScale scale, MicroArcSeconds b, MicroArcSeconds l)
{
    return QString::fromStdString(SheetName(scale, b, l));
}

MicroArcSeconds Dms(int d, int m, double s = 0)
{
    const MicroArcSeconds a = std::llabs(d) * kDegree + m * kMinute + MicroArcSeconds(s * 1e6);
    return d < 0 ? -a : a;
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyScale_data();
    void everyScale();
    void edges_data();
    void edges();
    void everyRowAndHemisphere();
    void cornersGiveTheSheetBack();
    void notSheetNames_data();
    void notSheetNames();
};

void TestSheets::everyScale_data()
{
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("l");
    QTest::addColumn<QStringList>("names"); // 1:1 000 000 to 1:2 000

    QTest::newRow("Moscow") << 55.75 << 37.62
                            << QStringList{"N-37", "N-37-А", "N-37-II", "N-37-4", "N-37-4-В", "N-37-4-В-а",
                                           "N-37-4-В-а-4", "N-37-4-(180)", "N-37-4-(180-и)"};
    QTest::newRow("Cape Town") << -33.9 << 18.4
                               << QStringList{"I-34 (Ю.П.)", "I-34-А (Ю.П.)", "I-34-XIII (Ю.П.)", "I-34-61 (Ю.П.)",
                                              "I-34-61-Г (Ю.П.)", "I-34-61-Г-б (Ю.П.)", "I-34-61-Г-б-3 (Ю.П.)",
                                              "I-34-61-(189) (Ю.П.)", "I-34-61-(189-в) (Ю.П.)"};
    QTest::newRow("near the North Pole, far west") << 89.5 << -170.0
                                                   << QStringList{"Z-2", "Z-2-Г", "Z-2-XXIII", "Z-2-93", "Z-2-93-А",
                                                                  "Z-2-93-А-в", "Z-2-93-А-в-3", "Z-2-93-(113)",
                                                                  "Z-2-93-(113-ж)"};
    QTest::newRow("the equator at Greenwich") << 0.0 << 0.0
                                              << QStringList{"A-31", "A-31-В", "A-31-XXXI", "A-31-133", "A-31-133-В",
                                                             "A-31-133-В-в", "A-31-133-В-в-3", "A-31-133-(241)",
                                                             "A-31-133-(241-ж)"};
}

void TestSheets::everyScale()
{
    QFETCH(double, b);
    QFETCH(double, l);
    QFETCH(QStringList, names);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(QString::fromStdString(SheetName(kSheetScales[i], b, l)), names[i]);
}

void TestSheets::edges_data()
{
    QTest::addColumn<SheetScale>("scale");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("l");
    QTest::addColumn<QString>("name");

    // Away from the edges, the names of the rows K to S stand as they were.
    QTest::newRow("Kaliningrad") << SheetScale::k100000 << qint64(Dms(54, 42)) << qint64(Dms(20, 30)) << "N-34-42";
    QTest::newRow("a hair inside a corner") << SheetScale::k200000 << qint64(Dms(55, 59, 59.99)) << qint64(Dms(41, 59, 59.99))
                                            << "N-37-VI";
    // On an edge: the pole's side and the east.
    QTest::newRow("on the north edge") << SheetScale::k200000 << qint64(Dms(56, 0)) << qint64(Dms(36, 0)) << "O-37-XXXI";
    QTest::newRow("on 52°40', exactly") << SheetScale::k200000 << qint64(Dms(52, 40)) << qint64(Dms(36, 0)) << "N-37-XXV";
    QTest::newRow("on 37°30', exactly") << SheetScale::k100000 << qint64(Dms(55, 45)) << qint64(Dms(37, 30)) << "N-37-4";
    QTest::newRow("a microsecond west of 37°30'")
        << SheetScale::k100000 << qint64(Dms(55, 45)) << qint64(Dms(37, 30) - 1) << "N-37-3";
    QTest::newRow("on 4° south: the southern sheet") << SheetScale::k1000000 << qint64(Dms(-4, 0)) << qint64(Dms(-6, 0))
                                                     << "B-30 (Ю.П.)";
    QTest::newRow("on a southern edge inside") << SheetScale::k200000 << qint64(-Dms(0, 40)) << qint64(Dms(18, 0))
                                               << "A-34-VII (Ю.П.)";
    QTest::newRow("on 180°: the first column") << SheetScale::k1000000 << qint64(Dms(10, 0)) << qint64(Dms(180, 0))
                                               << "C-1";
    QTest::newRow("east of 180° comes round") << SheetScale::k1000000 << qint64(Dms(10, 0)) << qint64(Dms(190, 0))
                                              << "C-2";
    // The Z row's sheets are laid out as a 4° row's: their rows north of the
    // pole are never reached.
    QTest::newRow("the pole") << SheetScale::k200000 << qint64(Dms(90, 0)) << qint64(Dms(0, 0)) << "Z-31-XIX";
    QTest::newRow("the south pole") << SheetScale::k1000000 << qint64(Dms(-90, 0)) << qint64(Dms(-180, 0))
                                    << "Z-1 (Ю.П.)";
    QTest::newRow("past the pole") << SheetScale::k1000000 << qint64(Dms(90, 0) + 1) << qint64(0) << "";
}

void TestSheets::edges()
{
    QFETCH(SheetScale, scale);
    QFETCH(qint64, b);
    QFETCH(qint64, l);
    QFETCH(QString, name);
    QCOMPARE(Name(scale, b, l), name);
}

void TestSheets::everyRowAndHemisphere()
{
    // A point inside every row of both hemispheres at every scale: its name
    // has the row's letter and the hemisphere's mark, and names a sheet of
    // the scale's size that holds the point.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVZ");
    for (int row = 0; row < letters.size(); ++row) {
        for (const int sign : {1, -1}) {
            const MicroArcSeconds b = sign * (row * 4 * kDegree + (row == 22 ? 77 : 157) * kMinute + 12'345'678);
            const MicroArcSeconds l = (row * 37 % 360 - 180) * kDegree + 17 * kMinute;
            for (const SheetScale scale : kSheetScales) {
                const QString name = Name(scale, b, l);
                QVERIFY2(name.startsWith(letters[row] + u'-'), qPrintable(name));
                QCOMPARE(name.endsWith(u" (Ю.П.)"), sign < 0);
                const std::optional<NamedSheet> sheet = SheetOfName(name.toStdString());
                QVERIFY2(sheet, qPrintable(name));
                QCOMPARE(sheet->scale, scale);
                const SheetBounds &s = sheet->bounds;
                QVERIFY2(s.south <= b && b <= s.north && s.west <= l && l < s.east, qPrintable(name));
                const SheetSize size = SheetSizeOf(scale);
                QCOMPARE(s.east - s.west, size.width);
                if (row < 22)
                    QCOMPARE(s.north - s.south, size.height);
            }
        }
    }
}

void TestSheets::cornersGiveTheSheetBack()
{
    // Any sheet: the name of its middle, and of each corner by the edge rule
    // (the corner nearer the pole and the east belongs to the next sheets),
    // gives it back.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<MicroArcSeconds> latitude(-90 * kDegree, 90 * kDegree);
    std::uniform_int_distribution<MicroArcSeconds> longitude(-180 * kDegree, 180 * kDegree - 1);
    for (int i = 0; i < 20000; ++i) {
        const SheetScale scale = kSheetScales[i % 9];
        const std::string name = SheetName(scale, latitude(random), longitude(random));
        const std::optional<NamedSheet> sheet = SheetOfName(name);
        QVERIFY2(sheet && sheet->scale == scale, name.c_str());
        const SheetBounds &s = sheet->bounds;
        QCOMPARE(SheetName(scale, s.south + (s.north - s.south) / 2, s.west + (s.east - s.west) / 2), name);
        // The corner on the equator's side and the west is the sheet's own.
        const bool south = s.north <= 0;
        QCOMPARE(SheetName(scale, south ? s.north - (s.north == 0 ? 1 : 0) : s.south, s.west), name);
        // With blanks around it, the name still reads.
        QVERIFY(SheetOfName("  " + name + " "));
    }
}

void TestSheets::notSheetNames_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"", "N", "N-", "N-0", "N-61", "N-037", "W-1", "N-37-", "N-37-145", "N-37-0",
                             "N-37-XXXVII", "N-37-IIII", "N-37-Д", "N-37-4-Д", "N-37-4-А-д", "N-37-4-А-а-5",
                             "N-37-4-(257)", "N-37-4-(1-к)", "N-37-4-(1", "N-37-4-1", "N-37-4 extra", "Z-2-1",
                             "N-37 (Ю.П.) (Ю.П.)"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestSheets::notSheetNames()
{
    QFETCH(QString, text);
    QVERIFY(!SheetOfName(text.toStdString()));
}

QTEST_APPLESS_MAIN(TestSheets)
#include "tst_sheets.moc"
