// Sheet names as people type them: the same sheet whatever the case, the
// dashes and blanks, and the Cyrillic or Latin look-alikes; a text that is
// still no name says which part is wrong.

#include "geodesy/sheets.h"

#include <QTest>

#include <random>

using namespace kvadrel::geodesy;

// Holds ReadSheetName to two tables, one of odd spellings with the name each must come out as, and
// one of bad texts with the fault each must report. Qt Test runs each _data slot before the test
// of the same stem, which then runs once per row. The last test needs no table: it draws points,
// has SheetName write their names, respells these and expects the reader to undo every respelling.
// The declaration here lets the fault enum travel through a table column and QFETCH.
Q_DECLARE_METATYPE(kvadrel::geodesy::SheetNameFault)

class TestSheetNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typed_data();
    void typed();
    void faults_data();
    void faults();
    void variantsOfEveryScale();
};

// The right-hand column is the spelling the reader must give back: Latin row letter and numerals,
// Cyrillic sheet letters, and a blank before the southern mark.
void TestSheetNames::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // Before, each of these was "no sheet name".
    QTest::newRow("lower case") << "n-37-xx" << "N-37-XX";
    QTest::newRow("blanks for dashes") << "N 37 4" << "N-37-4";
    QTest::newRow("blanks around dashes") << "N - 37 - 4 - А" << "N-37-4-А";
    // The third dash is a minus sign, a different character from the en and em dashes before it.
    QTest::newRow("en and em dashes") << "N–37—4−А" << "N-37-4-А";
    // Letters match by shape, not by sound: Cyrillic Н becomes row H, not row N.
    QTest::newRow("Cyrillic row letter and numerals") << "Н-37-ХХ" << "H-37-XX";
    QTest::newRow("Cyrillic small numerals") << "о-36-хiv" << "O-36-XIV";
    QTest::newRow("Cyrillic І as a numeral") << "M-37-ІІ" << "M-37-II";
    QTest::newRow("Cyrillic Р and С rows") << "Р-1 " << "P-1";
    QTest::newRow("Cyrillic С row") << "С-5" << "C-5";
    QTest::newRow("Latin A and a for А and а") << "M-37-4-A-a-1" << "M-37-4-А-а-1";
    // Place decides the case: of two equal capitals the first stays large and the second becomes
    // small.
    QTest::newRow("Latin B for В and в") << "M-37-4-B-B" << "M-37-4-В-в";
    QTest::newRow("small letter of the 1:500 000") << "M-37-б" << "M-37-Б";
    QTest::newRow("capital letter of the 1:25 000") << "M-37-4-г-Г" << "M-37-4-Г-г";
    QTest::newRow("Latin e for е") << "m-37-4-(1-e)" << "M-37-4-(1-е)";
    QTest::newRow("bracket with blanks") << "M-37-4 ( 1 а )" << "M-37-4-(1-а)";
    QTest::newRow("southern mark without the blank") << "I-34-61(Ю.П.)" << "I-34-61 (Ю.П.)";
    QTest::newRow("southern mark after _") << "I-34-61_(Ю.П.)" << "I-34-61 (Ю.П.)";
    QTest::newRow("southern mark in small letters") << "i-34-61 (ю. п.)" << "I-34-61 (Ю.П.)";
    QTest::newRow("corner name's sheet") << "I-34-61-(189-в)(Ю.П.)" << "I-34-61-(189-в) (Ю.П.)";
    QTest::newRow("as written") << "N-37-4-А-а-1" << "N-37-4-А-а-1";
}

// The expected name is read too, so a row also proves that its own right-hand side is a valid
// name. The checks on sheet come first because a failed QVERIFY leaves the function before the
// empty optional is dereferenced.
void TestSheetNames::typed()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    const SheetNameReading typedReading = ReadSheetName(typed.toStdString());
    const SheetNameReading nameReading = ReadSheetName(name.toStdString());
    QVERIFY2(typedReading.sheet, typedReading.part.c_str());
    QVERIFY(nameReading.sheet);
    QCOMPARE(QString::fromStdString(typedReading.name), name);
    QCOMPARE(typedReading.sheet->scale, nameReading.sheet->scale);
    QCOMPARE(typedReading.sheet->bounds.south, nameReading.sheet->bounds.south);
    QCOMPARE(typedReading.sheet->bounds.west, nameReading.sheet->bounds.west);
    QCOMPARE(typedReading.sheet->bounds.north, nameReading.sheet->bounds.north);
    QCOMPARE(typedReading.sheet->bounds.east, nameReading.sheet->bounds.east);
}

// The part column is the piece that failed, and within is what had been read up to it, already in
// its normal spelling.
void TestSheetNames::faults_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<SheetNameFault>("fault");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("within");
    QTest::newRow("no sheet inside") << "N-37-ЖЖ" << SheetNameFault::Part << "ЖЖ" << "N-37";
    QTest::newRow("no 1:50 000 letter") << "N-37-4-Д" << SheetNameFault::Part << "Д" << "N-37-4";
    QTest::newRow("no 1:10 000 number") << "N-37-4-А-а-5" << SheetNameFault::Part << "5" << "N-37-4-А-а";
    // The sheet is reported with its bracket closed, though the typed text never closed it after
    // the 1.
    QTest::newRow("no 1:2 000 letter") << "N-37-4-(1-к)" << SheetNameFault::Part << "к" << "N-37-4-(1)";
    QTest::newRow("in the south") << "N-37-145 (Ю.П.)" << SheetNameFault::Part << "145" << "N-37 (Ю.П.)";
    QTest::newRow("a word after") << "N-37-4 extra" << SheetNameFault::Part << "extra" << "N-37-4";
    QTest::newRow("a dash at the end") << "N-37-" << SheetNameFault::Part << "" << "N-37";
    // b could be б or в: two different sheets.
    QTest::newRow("b in the 1:500 000") << "N-37-b" << SheetNameFault::Ambiguous << "b" << "";
    QTest::newRow("b in the 1:25 000") << "N-37-4-А-b" << SheetNameFault::Ambiguous << "b" << "";
    QTest::newRow("row") << "Ж-37" << SheetNameFault::Row << "Ж" << "";
    // Х looks like Latin X, but the row letters run from A to V and then jump to Z.
    QTest::newRow("Х is no row") << "Х-37" << SheetNameFault::Row << "Х" << "";
    QTest::newRow("column") << "N-61" << SheetNameFault::Column << "61" << "";
    QTest::newRow("leading zero") << "N-037" << SheetNameFault::Column << "037" << "";
    QTest::newRow("no column") << "N" << SheetNameFault::Column << "" << "";
    // A 1:500 000 sheet is not divided further, so anything after its letter is Extra, not a bad
    // Part.
    QTest::newRow("after a whole name") << "N-37-А-1" << SheetNameFault::Extra << "1" << "N-37-А";
    QTest::newRow("bracket left open") << "N-37-4-(1" << SheetNameFault::Bracket << "" << "N-37-4-(1";
    // Row Z starts at 88° and is laid out 4° high, so its 1:100 000 sheet 1 would span 91°40' to
    // 92°.
    QTest::newRow("past the pole") << "Z-2-1" << SheetNameFault::PastPole << "" << "Z-2-1";
    QTest::newRow("nothing") << "(Ю.П.)" << SheetNameFault::Empty << "" << "";
    QTest::newRow("two southern marks") << "N-37 (Ю.П.) (Ю.П.)" << SheetNameFault::Part << "(" << "N-37 (Ю.П.)";
}

// SheetOfName must refuse the same text, so the two entry points cannot disagree on what a name
// is.
void TestSheetNames::faults()
{
    QFETCH(QString, typed);
    QFETCH(SheetNameFault, fault);
    QFETCH(QString, part);
    QFETCH(QString, within);
    const SheetNameReading r = ReadSheetName(typed.toStdString());
    QVERIFY(!r.sheet);
    QVERIFY(!SheetOfName(typed.toStdString()));
    QCOMPARE(r.fault, fault);
    QCOMPARE(QString::fromStdString(r.part), part);
    QCOMPARE(QString::fromStdString(r.within), within);
}

// Every variant of any sheet's name names that sheet, and its name is the
// one SheetName writes.
void TestSheetNames::variantsOfEveryScale()
{
    // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937_64 random(20270101);
    constexpr MicroArcSeconds kDegree = kMicroArcSecondsPerDegree;
    // Rows are 4° high, so this covers the 22 from A to V; only a draw of exactly 88° north or
    // south falls in row Z.
    std::uniform_int_distribution<MicroArcSeconds> latitude(-88 * kDegree, 88 * kDegree);
    // The upper end stops one unit short because 180° itself comes round to the first column.
    std::uniform_int_distribution<MicroArcSeconds> longitude(-180 * kDegree, 180 * kDegree - 1);
    for (int i = 0; i < 5000; ++i) {
        const SheetScale scale = kSheetScales[std::size_t(i) % kSheetScales.size()];
        const QString name = QString::fromStdString(SheetName(scale, latitude(random), longitude(random)));
        // A northern name has no mark to join, so there this variant equals the name itself.
        QString joined = name;
        joined.replace(QStringLiteral(" (Ю.П.)"), QStringLiteral("(Ю.П.)"));
        // QString::replace edits in place, hence a fresh copy for each variant. Lower case turns
        // row B into b, which must still read as B: b is ambiguous only where а, б, в are
        // expected.
        const QStringList variants{name, name.toLower(), QString(name).replace(u'-', u' '),
                                   QString(name).replace(u'-', u'–'), QString(name).replace(u'-', QStringLiteral(" — ")),
                                   joined};
        const std::optional<NamedSheet> sheet = SheetOfName(name.toStdString());
        QVERIFY(sheet);
        for (const QString &v : variants) {
            const SheetNameReading r = ReadSheetName(v.toStdString());
            QVERIFY2(r.sheet, qPrintable(v));
            QCOMPARE(QString::fromStdString(r.name), name);
            QCOMPARE(r.sheet->bounds.west, sheet->bounds.west);
            QCOMPARE(r.sheet->bounds.south, sheet->bounds.south);
        }
    }
}

QTEST_APPLESS_MAIN(TestSheetNames)
#include "tst_sheet_names.moc"
