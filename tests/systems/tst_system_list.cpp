#include "systems/system_list.h"
#include "text/cp1251.h"
#include "text/numbers.h"

#include <QTest>

#include <cmath>

using namespace kvadrel;

namespace {

QByteArray Cp(const QString &text) { return EncodeCp1251(text); }

const QString kC2 = "27°57'00.0000\t250000\t-11057.63\tUTM\t2";

} // namespace

class TestSystemList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marks_data();
    void marks();
    void malformedLineStopsReading();
    void emptyFile();
    void save_data();
    void save();
    void parameterText();
    void readSystemParams_data();
    void readSystemParams();
    void unreadableEntries_data();
    void unreadableEntries();
    void loadUserSystem();
    void userRecord();
    void splitCentralMeridian_data();
    void splitCentralMeridian();
    void recordFields_data();
    void recordFields();
};

void TestSystemList::marks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("main");
    QTest::addColumn<int>("defaultIndex");

    QTest::newRow("no mark: the first") << "A\t1\r\nB\t2\r\n" << QStringList{"A", "B"} << QList<bool>{false, false} << 0;
    QTest::newRow("the last of two marks") << "A\t1\r\n{B}\t2\r\nC\t3\r\n{D}\t4\r\n"
                                           << QStringList{"A", "B", "C", "D"} << QList<bool>{false, false, false, false} << 3;
    QTest::newRow("main inside braces") << "{!63 (C2)}\t" + kC2 + "\r\nP4\t1\r\n" << QStringList{"63 (C2)", "P4"}
                                        << QList<bool>{true, false} << 0;
    QTest::newRow("main outside braces") << "P4\t1\r\n! {63 (C2)}\t" + kC2 << QStringList{"P4", "63 (C2)"}
                                         << QList<bool>{false, true} << 1;
    QTest::newRow("a ! inside a name stays") << "Big!One\t1" << QStringList{"Big!One"} << QList<bool>{false} << 0;
    QTest::newRow("blank lines and blanks around")
        << "\r\n   \r\n  Моя СК \t1\t2  \r\n\r\n" << QStringList{"Моя СК"} << QList<bool>{false} << 0;
    QTest::newRow("only a tab") << "\t\r\nA\t1" << QStringList{"", "A"} << QList<bool>{false, false} << 0;
    QTest::newRow("lone CR ends a line") << "A\t1\rB\t2" << QStringList{"A", "B"} << QList<bool>{false, false} << 0;
}

void TestSystemList::marks()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, main);
    QFETCH(int, defaultIndex);

    const SystemList list = LoadSystemList(Cp(file));
    QVERIFY(list.complete);
    QStringList read;
    QList<bool> flags;
    for (const SystemEntry &e : list.entries) {
        read << e.name;
        flags << e.main;
    }
    QCOMPARE(read, names);
    QCOMPARE(flags, main);
    QCOMPARE(list.defaultIndex, defaultIndex);
}

void TestSystemList::malformedLineStopsReading()
{
    const SystemList list = LoadSystemList(Cp("A\t1\r\n{B}\t2\r\nno tab here\r\nC\t3"));
    QVERIFY(!list.complete);
    QCOMPARE(list.entries.size(), 2);
    QCOMPARE(list.defaultIndex, -1);
}

void TestSystemList::emptyFile()
{
    QCOMPARE(LoadSystemList("").entries.size(), 0);
    QCOMPARE(LoadSystemList("\r\n  \r\n").defaultIndex, -1);
}

void TestSystemList::save_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("occurrence"); // entries of that name before the chosen one
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("defaultIndex"); // the entry selected when the saved file is read

    // Before, both entries of the name took the mark, and the last became the default.
    QTest::newRow("the first of two of one name") << Cp("A\t1\r\n{A}\t2\r\n") << "A" << 0 << Cp("{A}\t1\r\nA\t2\r\n") << 0;
    QTest::newRow("the second of two of one name") << Cp("{A}\t1\r\nA\t2\r\n") << "A" << 1 << Cp("A\t1\r\n{A}\t2\r\n") << 1;
    QTest::newRow("a main entry of the name counts")
        << Cp("!A\t1\r\nA\t2\r\n{B}\t3") << "A" << 1 << Cp("!A\t1\r\n{A}\t2\r\nB\t3") << 1;
    // Before, blank lines before the first entry were dropped, blanks around
    // lines and names removed, every line end made CR LF and one added at the end.
    QTest::newRow("untouched lines as they were")
        << Cp("\r\n   \r\n  A  \t1\t2  \n{B}\t2\r\rC\t3 \r\n{D}\t4\r\n{!M64}\t5\r\n  \r\nE\t6") << "C" << 0
        << Cp("\r\n   \r\n  A  \t1\t2  \nB\t2\r\r{C}\t3 \r\nD\t4\r\n!M64\t5\r\n  \r\nE\t6") << 2;
    QTest::newRow("a remarked line keeps its blanks")
        << Cp("A \t1\r\n  { B }  \t2  \r\n") << "A" << 0 << Cp("{A} \t1\r\n  B  \t2  \r\n") << 0;
    QTest::newRow("already the only default") << Cp(" {A}  \t1\n\nB\t2") << "A" << 0 << Cp(" {A}  \t1\n\nB\t2") << 0;
    QTest::newRow("a name no line has: no mark is left")
        << Cp("{A}\t1\r\nB\t2\r\n{!M64}\t5\r\n") << "Новая" << 0 << Cp("A\t1\r\nB\t2\r\n!M64\t5\r\n") << 0;
    QTest::newRow("an added entry of a listed name") << Cp("A\t1\r\n{B}\t2\r\n") << "A" << 1 << Cp("A\t1\r\nB\t2\r\n") << 0;
    // Before, a non-blank line without a TAB was dropped by Save.
    QTest::newRow("a line without a TAB stays")
        << Cp("{A}\t1\r\nзаметка без табуляции\r\nB\t2\r\n") << "B" << 0
        << Cp("A\t1\r\nзаметка без табуляции\r\n{B}\t2\r\n") << -1;
    QTest::newRow("UTF-8") << QString("{Первая}\t1\r\nВторая\t2\r\n").toUtf8() << "Вторая" << 0
                           << QString("Первая\t1\r\n{Вторая}\t2\r\n").toUtf8() << 1;
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + QString("Первая\t1\r\n{Вторая}\t2").toUtf8() << "Первая" << 0
        << "\xEF\xBB\xBF" + QString("{Первая}\t1\r\nВторая\t2").toUtf8() << 0;
    // Before, the whole list was written in one encoding: the UTF-8 line came
    // back in Windows-1251.
    const QByteArray mixed = Cp("{Моя}\t1°\r\n") + QString("Чужая\t2°\r\n").toUtf8() + Cp("Третья\t3°\r\n");
    QTest::newRow("a UTF-8 line among Windows-1251 ones")
        << mixed << "Третья" << 0 << Cp("Моя\t1°\r\n") + QString("Чужая\t2°\r\n").toUtf8() + Cp("{Третья}\t3°\r\n") << 2;
    QTest::newRow("the UTF-8 line remarked")
        << mixed << "Чужая" << 0 << Cp("Моя\t1°\r\n") + QString("{Чужая}\t2°\r\n").toUtf8() + Cp("Третья\t3°\r\n") << 1;
}

void TestSystemList::save()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, selected);
    QFETCH(int, occurrence);
    QFETCH(QByteArray, saved);
    QFETCH(int, defaultIndex);

    const QByteArray written = SaveSystemList(file, selected, occurrence);
    QCOMPARE(written, saved);
    const SystemList before = LoadSystemList(file);
    const SystemList after = LoadSystemList(written);
    QCOMPARE(after.defaultIndex, defaultIndex);
    // Only the mark moved: every entry reads back as it was.
    QCOMPARE(after.entries.size(), before.entries.size());
    for (qsizetype i = 0; i < before.entries.size(); ++i) {
        QCOMPARE(after.entries[i].name, before.entries[i].name);
        QCOMPARE(after.entries[i].main, before.entries[i].main);
        QCOMPARE(after.entries[i].parameters, before.entries[i].parameters);
    }
}

void TestSystemList::parameterText()
{
    QCOMPARE(ParameterText(QString(" " + kC2 + "\tкомментарий ")), "27°57'00.0000\r\n250000\r\n-11057.63\r\nUTM\r\n2\r\nкомментарий");
}

void TestSystemList::readSystemParams_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QStringList>("fields"); // T1 M1 S1 dYmy dXmy cUTM TxZone

    QTest::newRow("five lines") << "27°57'00.0000\r\n250000\r\n-11057.63\r\nUTM\r\n2" << kPoint
                                << QStringList{"27", "57", "00.0000", "250000.000", "-11057.630", "0", "2"};
    QTest::newRow("UTM-42, comma") << "45°00'00,0000\r\n500000\r\n0\r\n UTM-42 \r\n8\r\nзона 8" << kComma
                                   << QStringList{"45", "00", "00,0000", "500000,000", "00,000", "1", "8"};
    QTest::newRow("no zone line") << "27°57'30.5\r\n250000\r\n-11057.63\r\nUTM" << kPoint
                                  << QStringList{"27", "57", "30.5000", "250000.000", "-11057.630", "0", ""};
    QTest::newRow("empty zone field") << "27°57'30.5\r\n250000\r\n-11057.63\r\nUTM\r\n\r\nзаметка" << kPoint
                                      << QStringList{"27", "57", "30.5000", "250000.000", "-11057.630", "0", ""};
    // Before, a file written with "." stopped at the seconds wherever "," is
    // the separator, and silently kept the previous false values and zone.
    QTest::newRow("point file, comma in use") << "41°29'00.5\r\n250000.25\r\n-12900.563\r\nUTM\r\n4" << kComma
                                              << QStringList{"41", "29", "00,5000", "250000,250", "-12900,563", "0", "4"};
    QTest::newRow("comma file, point in use") << "41°29'00,5\r\n250000,25\r\n-12900,563\r\nUTM\r\n4" << kPoint
                                              << QStringList{"41", "29", "00.5000", "250000.250", "-12900.563", "0", "4"};
    QTest::newRow("western meridian") << "-180°00'00\r\n500000\r\n0\r\nUTM\r\n1" << kPoint
                                      << QStringList{"-180", "00", "00.0000", "500000.000", "00.000", "0", "1"};
}

void TestSystemList::readSystemParams()
{
    QFETCH(QString, text);
    QFETCH(QChar, decimal);
    QFETCH(QStringList, fields);

    const Outcome<SystemFields> r = ReadSystemParams(u"Моя", text, decimal);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    const SystemFields &f = r.value();
    QCOMPARE(f.NameMy, "Моя");
    QCOMPARE((QStringList{f.T1, f.M1, f.S1, f.dYmy, f.dXmy, QString::number(f.cUTM), f.TxZone}), fields);
}

// Before, an entry was half taken: the fields up to the first unreadable one
// changed, a zone "abc" became 0, and 181° or 32767° gave nonsense.
void TestSystemList::unreadableEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("why");

    const QString tail = "\r\n250000\r\n-11057.63\r\nUTM\r\n2";
    QTest::newRow("no degree sign") << "27 57 00\r\n250000" << "Centr.Meridian" << "°";
    QTest::newRow("no minute sign") << "27°57 00" + tail << "Centr.Meridian" << "'";
    QTest::newRow("181 degrees") << "181°00'00" + tail << "Centr.Meridian" << "181";
    QTest::newRow("-181 degrees") << "-181°00'00" + tail << "Centr.Meridian" << "-181";
    QTest::newRow("32767 degrees") << "32767°00'00" + tail << "Centr.Meridian" << "32767";
    QTest::newRow("degrees not a number") << "2x7°57'00" + tail << "Centr.Meridian" << "2x7";
    QTest::newRow("60 minutes") << "27°60'00" + tail << "Centr.Meridian" << "60";
    QTest::newRow("60 seconds") << "27°57'60" + tail << "Centr.Meridian" << "60";
    QTest::newRow("negative minutes") << "36°-5'00" + tail << "Centr.Meridian" << "-5";
    QTest::newRow("negative seconds") << "36°57'-5" + tail << "Centr.Meridian" << "-5";
    QTest::newRow("seconds not a number") << "27°57'0a" + tail << "Centr.Meridian" << "0a";
    QTest::newRow("false easting") << "27°57'00\r\n250 000\r\n-11057.63\r\nUTM" << "False East (dY)" << "250 000";
    QTest::newRow("false northing") << "27°57'00\r\n250000\r\n-11057.63.1\r\nUTM" << "False North (dX)" << "-11057.63.1";
    QTest::newRow("no false northing") << "27°57'00\r\n250000" << "False North (dX)" << "нет значения";
    QTest::newRow("no projection type") << "27°57'00\r\n250000\r\n-11057.63" << "Type projection" << "нет значения";
    const QString noZone = "27°57'00\r\n250000\r\n-11057.63\r\nUTM\r\n";
    QTest::newRow("zone abc") << noZone + "abc" << "№ zone" << "abc";
    QTest::newRow("zone beyond 16 bits") << noZone + "40000" << "№ zone" << "40000";
}

void TestSystemList::unreadableEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, why);

    const Outcome<SystemFields> r = ReadSystemParams(u"Моя", text, kPoint);
    QVERIFY(!r.ok());
    QVERIFY2(r.error().startsWith("поле «" + field + "»"), qPrintable(r.error()));
    QVERIFY2(r.error().contains(why), qPrintable(r.error()));
}

void TestSystemList::loadUserSystem()
{
    const QByteArray file = Cp("!{63 (C2)}\t" + kC2 + "\r\n"
                               "Моя\t41°29'00.0000\t250000.000\t-12900.563\tUTM\t4\r\n"
                               "Кривая\t41°29'00\t250000\t-12900\tUTM\tabc\r\n");
    for (const QChar decimal : {kPoint, kComma}) {
        const Outcome<UserSystem> mine = LoadUserSystem(file, u"Моя", decimal);
        QVERIFY2(mine.ok(), qPrintable(mine.error()));
        QVERIFY(mine->record == (CoordSystem{-12900.563, 41 * 3600.0 + 29 * 60, 250000, ProjType::LocalZone, 4, 0}));
    }
    const Outcome<UserSystem> bad = LoadUserSystem(file, u"Кривая", kComma);
    QVERIFY(!bad.ok());
    QVERIFY2(bad.error().contains("Кривая") && bad.error().contains("№ zone"), qPrintable(bad.error()));
    QVERIFY(!LoadUserSystem(file, u"63 (C2)", kPoint).ok());
    QVERIFY(!LoadUserSystem(file, u"Нет такой", kPoint).ok());
}

void TestSystemList::userRecord()
{
    const SystemFields f{"Моя", 1, "41", "29", "00.0000", "500000.000", "-100.5", "7"};
    const double cm = CentralMeridian(f, kPoint);
    QCOMPARE(cm, 41 * 3600.0 + 29 * 60);
    const UserRecord r = BuildUserRecord(f, cm, kPoint);
    QVERIFY(r.unreadable.isEmpty());
    QVERIFY(r.record == (CoordSystem{-100.5, cm, 500000, ProjType::Sk42Zone, 7, 0}));

    // Before, a field that held no number failed silently.
    const UserRecord bad = BuildUserRecord({"X", -1, "0", "0", "0", "-", "1,2,3", ""}, 0, kComma);
    QCOMPARE(bad.unreadable, (QStringList{"False North", "False East"}));
    QCOMPARE(bad.record.FalseEast, 0.0);
    QCOMPARE(bad.record.ProjType, ProjType::None);
    QCOMPARE(bad.record.Zone, 0);
}

void TestSystemList::splitCentralMeridian_data()
{
    QTest::addColumn<double>("arcSeconds");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("seconds");

    QTest::newRow("41°29'00\"") << 41 * 3600.0 + 29 * 60 << 41.0 << 29.0 << 0.0;
    QTest::newRow("27°57'30.5\"") << 27 * 3600.0 + 57 * 60 + 30.5 << 27.0 << 57.0 << 30.5;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("seconds only") << 59.25 << 0.0 << 0.0 << 59.25;
    QTest::newRow("180°") << 180 * 3600.0 << 180.0 << 0.0 << 0.0;
    QTest::newRow("western: every part negative") << -(41 * 3600.0 + 29 * 60 + 30) << -41.0 << -29.0 << -30.0;
    QTest::newRow("a hair below a whole minute") << 41 * 3600.0 + 29 * 60 + 59.9999 << 41.0 << 29.0 << 59.9999;
}

void TestSystemList::splitCentralMeridian()
{
    QFETCH(double, arcSeconds);
    QFETCH(double, degrees);
    QFETCH(double, minutes);
    QFETCH(double, seconds);

    const MeridianParts parts = SplitCentralMeridian(arcSeconds);
    QCOMPARE(parts.degrees, degrees);
    QCOMPARE(parts.minutes, minutes);
    QCOMPARE(parts.seconds, seconds);
    // CentralMeridian's sum gives the meridian back.
    QCOMPARE(parts.seconds + parts.degrees * 3600 + parts.minutes * 60, arcSeconds);
}

void TestSystemList::recordFields_data()
{
    QTest::addColumn<double>("cMeridian"); // arc seconds
    QTest::addColumn<double>("falseEast"); // metres
    QTest::addColumn<double>("falseNorth");
    QTest::addColumn<int>("projType");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QStringList>("fields"); // T1 M1 S1 dYmy dXmy cUTM TxZone

    const double p4 = 41 * 3600.0 + 29 * 60;
    QTest::newRow("63(P4)") << p4 << 250000.0 << -12900.563 << int(ProjType::LocalZone) << 4 << kPoint
                            << QStringList{"41", "29", "0.0000", "250000.000", "-12900.563", "0", "4"};
    QTest::newRow("63(P4), comma") << p4 << 250000.0 << -12900.563 << int(ProjType::LocalZone) << 4 << kComma
                                   << QStringList{"41", "29", "0,0000", "250000,000", "-12900,563", "0", "4"};
    QTest::newRow("UTM-42 zone 7") << 39 * 3600.0 << 500000.0 << 0.0 << int(ProjType::Sk42Zone) << 7 << kPoint
                                   << QStringList{"39", "00", "0.0000", "500000.000", "0.000", "1", "7"};
    QTest::newRow("empty record: no type") << 0.0 << 0.0 << 0.0 << int(ProjType::None) << 0 << kPoint
                                           << QStringList{"00", "00", "0.0000", "0.000", "0.000", "-1", "0"};
    QTest::newRow("western meridian: every part negative")
        << -(3 * 3600.0 + 5 * 60 + 7.5) << -500.25 << 100.0 << int(ProjType::LocalZone) << -2 << kComma
        << QStringList{"-03", "-05", "-7,5000", "-500,250", "100,000", "0", "-2"};
    QTest::newRow("seconds to four decimals, metres to three")
        << 27 * 3600.0 + 57 * 60 + 30.123456 << 1234.56789 << 0.0004 << int(ProjType::LocalZone) << 12 << kPoint
        << QStringList{"27", "57", "30.1235", "1234.568", "0.000", "0", "12"};
}

void TestSystemList::recordFields()
{
    QFETCH(double, cMeridian);
    QFETCH(double, falseEast);
    QFETCH(double, falseNorth);
    QFETCH(int, projType);
    QFETCH(int, zone);
    QFETCH(QChar, decimal);
    QFETCH(QStringList, fields);

    const CoordSystem record{falseNorth, cMeridian, falseEast, ProjType(projType), zone, 0};
    const SystemFields f = RecordFields("Моя", record, decimal);
    QCOMPARE(f.NameMy, "Моя");
    QCOMPARE((QStringList{f.T1, f.M1, f.S1, f.dYmy, f.dXmy, QString::number(f.cUTM), f.TxZone}), fields);

    // Read back as the dialog's OK reads them: the record again, its
    // meridian to the last decimal written (half of 0.0001") and its false
    // values to the millimetre.
    const double cm = CentralMeridian(f, decimal);
    QVERIFY2(std::abs(cm - cMeridian) <= 0.00005, qPrintable(QString::number(cm - cMeridian)));
    const UserRecord back = BuildUserRecord(f, cm, decimal);
    QVERIFY(back.unreadable.isEmpty());
    QCOMPARE(back.record.ProjType, record.ProjType);
    QCOMPARE(back.record.Zone, zone);
    QVERIFY(std::abs(back.record.FalseEast - falseEast) <= 0.0005);
    QVERIFY(std::abs(back.record.FalseNorth - falseNorth) <= 0.0005);
}

QTEST_APPLESS_MAIN(TestSystemList)
#include "tst_system_list.moc"
