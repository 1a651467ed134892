// A letter typed for a digit inside a number of latitude and longitude (a
// Cyrillic О or З for 0 or 3, a Latin l for 1) stops the line, in every
// notation of angles, as it stops a line of X and Y; hemisphere letters,
// marks, units and names read as they did.

#include "engine/conversion.h"
#include "engine/settings.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/angle_readers.h"
#include "text/line_reader.h"
#include "text/numbers.h"

#include <QTest>

#include <bit>
#include <cstdint>
#include <optional>

using namespace kvadrel;

namespace {

// The data rows store these values as int and ReadLine takes them back as int. The conversion test
// further down uses the engine's own AnglesIn instead, and the two sets of values must not be
// mixed.
enum Notation { Dms, Trimble, Ashtech };

// What a conversion gives for one line (one joined record for Ashtech): the
// fast reading of a plain DMS line when it takes it, else the rewritten line
// and the field splitter's reading of it; a failure as its reason.
struct Read
{
    // When this is true, `rewritten` and `reason` both stay empty, because ReadLine returns before
    // the rewriting.
    bool direct = false;         // the fast reading took the line
    QString rewritten;           // the rewritten line, when rewritten
    // Empty after a failure in either step, so a caller looks at `reason` before it reads the
    // numbers.
    std::optional<PointFields> fields;
    QString reason;              // empty on success
    // Only a failure of the rewriting can set this. The field splitter gives back a bare reason,
    // so a line that it stops leaves the flag false.
    bool invalidValue = false;   // the reason comes with the warning of an invalid value
};

// `nameFirst` has no effect for Ashtech: ReadAsh is not given it, and the splitter is then told
// that a name comes first in any case.
Read ReadLine(int notation, const QString &line, bool nameFirst, QChar decimal)
{
    // Two angles and a height.
    constexpr int kMaxNumbers = 3;
    Read read;
    // Only plain DMS lines have a fast reading. When it gives nothing, that is no failure yet: the
    // line goes on to the rewriting, which either reads it or supplies the reason.
    if (notation == Dms) {
        if (const std::optional<PointFields> fields = ReadDmsPoint(line, nameFirst, decimal, kMaxNumbers)) {
            read.direct = true;
            read.fields = fields;
            return read;
        }
    }
    // The last argument of RadStr3 chooses the Trimble layout, where one more number follows each
    // seconds value and is left out of the rewritten line.
    const Rewritten r = notation == Ashtech ? ReadAsh(line, decimal)
                                            : RadStr3(line, nameFirst, decimal, notation == Trimble);
    if (!r.ok()) {
        read.reason = r.error().reason;
        read.invalidValue = r.error().invalidValue;
        return read;
    }
    read.rewritten = r.value();
    // ReadAsh writes the point's name at the front of its line ("0001 55.452012345 ..."), so the
    // splitter must expect a name there even in rows that pass `nameFirst` as false.
    const Outcome<PointFields> f = RadStr1(read.rewritten, notation == Ashtech || nameFirst, decimal, kMaxNumbers);
    if (!f.ok()) {
        read.reason = f.error();
        return read;
    }
    read.fields = f.value();
    return read;
}

// Nothing follows the last line. Lines of the joined text count from 1 in the expected results
// below.
QString Crlf(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

// These three pieces put end to end, with nothing between them, form one joined record. The two
// blanks closing the height are part of it: they stand for the end of a line and show up again in
// the rewritten text.
const QString kAshLatitude = QStringLiteral("Site 0001   Lat. N 55° 45' 20.12345\"");
const QString kAshLongitude = QStringLiteral("Lon. E 37° 37' 10.56789\"");
const QString kAshHeight = QStringLiteral("Elv. 150.123 m  ");

} // namespace

// Qt Test runs each test once for every row of the `_data` function of the same name. The first
// two tests call the readers directly and the third goes through a whole conversion; no state
// passes between rows.
class TestAngleLetters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slipStopsTheLine_data();
    void slipStopsTheLine();
    void validLineReadsAsBefore_data();
    void validLineReadsAsBefore();
    void conversionStopsOnTheLine_data();
    void conversionStopsOnTheLine();
};

// Before, each of these read as two numbers, and every field after the
// letter moved one place: "37 30 1О.5" gave seconds 1 and height 0.5.
void TestAngleLetters::slipStopsTheLine_data()
{
    // Values are streamed into a row in the order of these columns and must match their types,
    // which is why the notation is cast to int in each row.
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("reason");

    QTest::newRow("DMS, seconds before the point") << int(Dms) << "P1 55 30 00 37 30 1О.5" << true << kPoint
                                                   << "в числе «1О.5» буква «О»";
    // The quoted number starts after the minute mark: marks separate numbers, so the reason shows
    // «00.5О7» and not the whole angle.
    QTest::newRow("DMS, seconds after the point") << int(Dms) << "55°30'00.5О7\" 37°30'00\" 150" << false << kPoint
                                                  << "в числе «00.5О7» буква «О»";
    QTest::newRow("DMS, degrees between digits") << int(Dms) << "P1 55 30 00 1З7 30 00" << true << kPoint
                                                 << "в числе «1З7» буква «З»";
    QTest::newRow("DMS, minutes, Latin l") << int(Dms) << "55°3l5'00 37°30'00" << false << kPoint
                                           << "в числе «3l5» буква «l»";
    QTest::newRow("DMS, before a comma in use") << int(Dms) << "P1;55 30 1О,5 37 30 00 150" << true << kComma
                                                << "в числе «1О,5» буква «О»";
    // Either separator is accepted whichever one is in use, so «2З.5» is still one number here and
    // is quoted whole.
    QTest::newRow("DMS, a point with a comma in use") << int(Dms) << "55 30 00 37 30 2З.5 150" << false << kComma
                                                      << "в числе «2З.5» буква «З»";
    // The fast reading took this one as height 15.
    QTest::newRow("DMS, the height") << int(Dms) << "P1 55 30 00 37 30 00 15О.5" << true << kPoint
                                     << "в числе «15О.5» буква «О»";
    QTest::newRow("DMS, two letters, the first named") << int(Dms) << "55 30 00 37 30 1О.О5" << false << kPoint
                                                       << "в числе «1О.О5» буква «О»";
    QTest::newRow("Trimble, seconds") << int(Trimble) << "PT1 55 45 2О.1 0.003 37 37 10.2 0.004 150.25" << true
                                      << kPoint << "в числе «2О.1» буква «О»";
    // The number after the seconds never reaches the point, yet a letter inside it stops the line
    // like any other.
    QTest::newRow("Trimble, the number after the first seconds")
        << int(Trimble) << "PT1 55 45 20.1 0.0О3 37 37 10.2 0.004 150.25" << true << kPoint
        << "в числе «0.0О3» буква «О»";
    // This is the last number the Trimble layout skips, just before the height, so the check has
    // to cover the place where the reading of the angles ends.
    QTest::newRow("Trimble, the number after the last seconds")
        << int(Trimble) << "PT1 55 45 20.1 0.003 37 37 10.2 0.0О4 150.25" << true << kPoint
        << "в числе «0.0О4» буква «О»";
    QTest::newRow("Trimble, longitude degrees") << int(Trimble) << "PT1 55 45 20.1 0.003 3l7 37 10.2 0.004 150.25"
                                                << true << kComma << "в числе «3l7» буква «l»";
    QTest::newRow("Ashtech, latitude seconds")
        << int(Ashtech) << "Site 0001   Lat. N 55° 45' 2О.12345\"" + kAshLongitude + kAshHeight << false << kPoint
        << "в числе «2О.12345» буква «О»";
    // The record keeps its points while the comma is in use. The letter must be found on that path
    // too.
    QTest::newRow("Ashtech, longitude seconds, comma in use")
        << int(Ashtech) << kAshLatitude + "Lon. E 37° 37' 1О.56789\"" + kAshHeight << false << kComma
        << "в числе «1О.56789» буква «О»";
    QTest::newRow("Ashtech, longitude degrees")
        << int(Ashtech) << kAshLatitude + "Lon. E 3З7° 37' 10.56789\"" + kAshHeight << false << kPoint
        << "в числе «3З7» буква «З»";
}

void TestAngleLetters::slipStopsTheLine()
{
    QFETCH(int, notation);
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(QString, reason);

    const Read read = ReadLine(notation, line, nameFirst, decimal);
    // Checked before the reason: a line taken by the fast reading has an empty reason, and the
    // comparison below would not show why.
    QVERIFY2(!read.direct, "the fast reading took the line");
    QCOMPARE(read.reason, reason);
    // Stopped as the field splitter stops a line of X and Y: no warning of
    // an invalid value in front of the reason.
    QVERIFY(!read.invalidValue);
}

// Hemisphere letters, marks, a unit after the height and names with letters
// among digits: every one reads as it did, to the character.
void TestAngleLetters::validLineReadsAsBefore_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("rewritten"); // as RadStr3 or ReadAsh wrote it before
    QTest::addColumn<QString>("numbers");   // what the conversion reads, 17 digits

    // The packed form is degrees, a point, two digits of minutes, then the seconds: 55°45'20"
    // becomes 55.4520, which reads as 55.452. Two blanks precede 150 because one closes the angle
    // and the other is the blank that followed the second mark.
    QTest::newRow("DMS, Latin hemisphere letters before")
        << int(Dms) << "N55°45'20\" E37°37'10\" 150" << false << kPoint << "55.4520 37.3710  150  "
        << "55.452 37.371 150";
    // The mark ends the seconds, so the E after it stays in the rest of the line. The splitter
    // passes over it, and over the unit, to reach 150.
    QTest::newRow("DMS, Latin hemisphere letters after the mark")
        << int(Dms) << "55°45'20.5\"N 37°37'10\"E 150 m" << false << kPoint << "55.45205 37.3710 E 150 m  "
        << "55.452050000000000 37.371 150";
    // Here the letter itself ends the seconds. With a blank after it, it is a separator and is
    // dropped, while in «3l5» the letter has digits on both sides and stops the line.
    QTest::newRow("DMS, hemisphere letters right after the seconds")
        << int(Dms) << "55 45 20N 37 37 10E 150m" << false << kComma << "55.4520 37.3710  150m  "
        << "55.452 37.371 150";
    QTest::newRow("DMS, Cyrillic hemisphere letters")
        << int(Dms) << "С55°45'20,5\" В37°37'10\" 150" << false << kComma << "55.45205 37.3710  150  "
        << "55.45205 37.371 150";
    // The same letter stops «1З7» in the rows above. Here it stands after complete seconds and
    // before a blank, and reads as a hemisphere.
    QTest::newRow("DMS, Cyrillic З for the west, after the seconds")
        << int(Dms) << "P1 55 45 20 Ю 37 37 10З 150" << true << kPoint << "P1 55.4520 37.3710  150  "
        << "55.452 37.371 150";
    // The name is cut off at the first blank before any number is looked for, so the letter among
    // its digits is not checked.
    QTest::newRow("DMS, a name with letters among digits")
        << int(Dms) << "1О2 55 45 20 37 37 10 150.5" << true << kPoint << "1О2 55.4520 37.3710 150.5  "
        << "55.452 37.371 150.5";
    QTest::newRow("DMS, a name before a semicolon")
        << int(Dms) << "т.5О1;55 45 20.25 37 37 10 1.5" << true << kComma << "т.5О1 55.452025 37.3710 1.5  "
        << "55.452025 37.371 1.5";
    QTest::newRow("DMS, a height in metres")
        << int(Dms) << "P1 55°45'20\" 37°37'10\" 150.5m" << true << kPoint << "P1 55.4520 37.3710  150.5m  "
        << "55.452 37.371 150.5";
    // 20.1 and 10.2 lose their points in the packed values, giving 55.45201 and 37.37102, while
    // 0.003 and 0.004 vanish.
    QTest::newRow("Trimble, hemisphere letters")
        << int(Trimble) << "PT1 N55 45 20.1 0.003 E37 37 10.2 0.004 150.25 m" << true << kPoint
        << "PT1 55.45201 37.37102 150.25 m  " << "55.45201 37.37102 150.25";
    QTest::newRow("Ashtech, the example block")
        << int(Ashtech) << kAshLatitude + kAshLongitude + kAshHeight << false << kPoint
        << "0001 55.452012345 37.371056789  150.123 m  " << "55.452012345 37.371056789 150.123";
    QTest::newRow("Ashtech, Cyrillic hemisphere letters")
        << int(Ashtech) << "Site 0002   Lat. С 55° 45' 20.12345\"Lon. З 37° 37' 10.56789\"" + kAshHeight << false
        << kComma << "0002 55.452012345 37.371056789  150.123 m  " << "55.452012345 37.371056789 150.123";
    QTest::newRow("Ashtech, a name with a letter among digits")
        << int(Ashtech) << "Site 1О23   Lat. N 55° 45' 20.12345\"" + kAshLongitude + kAshHeight << false << kPoint
        << "1О23 55.452012345 37.371056789  150.123 m  " << "55.452012345 37.371056789 150.123";
    // A word between the site number and the latitude mark replaces the number as the name, so
    // 0001 does not appear in the result.
    QTest::newRow("Ashtech, the second word names the point")
        << int(Ashtech) << "Site 0001 P1О2 Lat. N 55° 45' 20.12345\"" + kAshLongitude + kAshHeight << false << kPoint
        << "P1О2 55.452012345 37.371056789  150.123 m  " << "55.452012345 37.371056789 150.123";
}

void TestAngleLetters::validLineReadsAsBefore()
{
    QFETCH(int, notation);
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(QString, rewritten);
    QFETCH(QString, numbers);

    // The rewriting is called directly because ReadLine leaves `rewritten` empty when the fast
    // reading takes the line. Both ways are thus checked for such a line.
    const Rewritten r = notation == Ashtech ? ReadAsh(line, decimal)
                                            : RadStr3(line, nameFirst, decimal, notation == Trimble);
    QVERIFY2(r.ok(), qPrintable(r.error().reason));
    QCOMPARE(r.value(), rewritten);

    const Read read = ReadLine(notation, line, nameFirst, decimal);
    QVERIFY2(read.reason.isEmpty(), qPrintable(read.reason));
    QVERIFY(read.fields);
    QStringList read_;
    // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
    // values. The expected numbers go through the same formatting, which lets a row write 55.452
    // or 55.452050000000000 alike; a missing or extra number fails on the list's length.
    for (int k = 0; k < read.fields->count; ++k)
        read_ << QString::number(read.fields->numbers[std::size_t(k)], 'g', 17);
    QStringList expected = numbers.split(u' ');
    for (QString &n : expected)
        n = QString::number(n.toDouble(), 'g', 17);
    QCOMPARE(read_, expected);
}

// Before, a DMS, Trimble or Ashtech conversion took the point with the
// number split in two (exit 0); the field splitter already stopped a line of
// decimal or packed degrees, which stands here for the same reason text.
void TestAngleLetters::conversionStopsOnTheLine_data()
{
    QTest::addColumn<int>("anglesIn");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("input");
    // The number of the line where the conversion stops, not its text as in the tests above.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    // The third line is valid, but the expected count of one point shows that nothing after the
    // stop is converted.
    QTest::newRow("DMS text") << int(AnglesIn::Dms) << kPoint
                              << Crlf({"P1 55°30'00 37°30'00 150", "P2 55°30'00 37°30'1О.5 150", "P3 55 30 00 37 30 00"})
                              << 2 << "в числе «1О.5» буква «О»";
    QTest::newRow("DMS text, comma in use") << int(AnglesIn::Dms) << kComma
                                            << Crlf({"P1 55 30 00 37 30 00", "P2 55 30 00 37 30 0О,5"}) << 2
                                            << "в числе «0О,5» буква «О»";
    QTest::newRow("Trimble") << int(AnglesIn::Trimble) << kPoint
                             << Crlf({"PT1 55 45 20.1 0.003 37 37 10.2 0.004 150", "PT2 55 45 20.1 0.0О3 37 37 10.2 0.004 150"})
                             << 2 << "в числе «0.0О3» буква «О»";
    QTest::newRow("Ashtech") << int(AnglesIn::Ashtech) << kComma
                             << Crlf({kAshLatitude, kAshLongitude, "Elv. 150.123 m", "PDOP 2.1",
                                      "Site 0002   Lat. N 55° 46' 20.5\"", "Lon. E 37° 38' 1О.5\"", "Elv. 151", "PDOP 2.1"})
                             << 5 << "в числе «1О.5» буква «О»";
    QTest::newRow("decimal degrees") << int(AnglesIn::Degrees) << kPoint
                                     << Crlf({"P1 55.5 37.5 150", "P2 55.5 37.5О5 150"}) << 2
                                     << "в числе «37.5О5» буква «О»";
    // Before, the fast reading of DMS lines dropped the last digit of 150.
    QTest::newRow("DMS text, О for the height's last digit")
        << int(AnglesIn::Dms) << kPoint << Crlf({"P1 55 30 00 37 30 00 150", "P2 55 30 00 37 30 00 15О"}) << 2
        << "в числе «15О» буква «О»";
    // The letter here is a Latin O, and the reason must quote it as typed, not as the Cyrillic one
    // that looks the same.
    QTest::newRow("decimal degrees, O for the last digit") << int(AnglesIn::Degrees) << kPoint
                                                           << Crlf({"P1 55.5 37.5 150", "P2 55.5 37.5 15O"}) << 2
                                                           << "в числе «15O» буква «O»";
    QTest::newRow("packed DMS") << int(AnglesIn::PackedDms) << kComma
                                << Crlf({"P1 55,3000 37,3000 150", "P2 55,3000 3l,3000 150"}) << 2
                                << "в числе «3l,3000» буква «l»";
}

void TestAngleLetters::conversionStopsOnTheLine()
{
    QFETCH(int, anglesIn);
    QFETCH(QChar, decimal);
    QFETCH(QString, input);
    QFETCH(int, line);
    QFETCH(QString, reason);

    // The same system stands on both sides and the layouts are alike, so rows differ only in the
    // notation of angles, the decimal separator and the text.
    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.target = kKrassovskyPosition;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn(anglesIn);
    s.anglesOut = AnglesOut::PackedDms;
    s.decimal = decimal;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(input, s, prompter);
    // The first point of every input is valid and stays counted although the conversion stops at a
    // later line.
    QCOMPARE(r.points, 1);
    // QVERIFY leaves the test when there is no stop, so the lines below may read through it.
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, line);
    QCOMPARE(r.stop->reason, reason);
    // The stop is reported in the result alone: the user is neither warned nor asked anything on
    // the way.
    QVERIFY(prompter.warnings.isEmpty());
    QVERIFY(prompter.questions.isEmpty());
}

// This main creates no application object, so the tests here must not depend on one.
QTEST_APPLESS_MAIN(TestAngleLetters)
#include "tst_angle_letters.moc"
