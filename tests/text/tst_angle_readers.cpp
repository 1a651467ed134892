#include "text/angle_readers.h"
#include "text/numbers.h"
#include "text/transliteration.h"

#include <QTest>

using namespace kvadrel;

class TestAngleReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void radStr3_data();
    void radStr3();
    void radStr3Failures_data();
    void radStr3Failures();
    void readAsh_data();
    void readAsh();
    void readAshFailures_data();
    void readAshFailures();
    void readChar_data();
    void readChar();
};

void TestAngleReaders::radStr3_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("trimble");
    QTest::addColumn<QString>("result");

    QTest::newRow("name before semicolon") << "P12;55°45'20.1234 37°37'5.5 150.3" << true << kPoint << false
                                           << "P12 55.45201234 37.37055 150.3  ";
    QTest::newRow("no name") << "55°45'20.1234 37°37'10.5678 150.3" << false << kPoint << false
                             << "55.45201234 37.37105678 150.3  ";
    QTest::newRow("zero seconds") << "55°45'00 37°37'10 150" << false << kPoint << false
                                  << "55.450000000001 37.3710 150  ";
    QTest::newRow("name before blank") << "P7 a;b 55 45 20 37 37 10" << true << kPoint << false
                                       << "P7 55.4520 37.3710  ";
    QTest::newRow("seconds below ten") << "55 5 9.25 7 37 0" << false << kPoint << false
                                       << "55.050925 7.370000000001  ";
    QTest::newRow("leading zeros of degrees") << "007 05 10 37 37 10" << false << kPoint << false
                                              << "7.0510 37.3710  ";
    QTest::newRow("comma read as decimal") << "55 45 20,5 37 37 10,25" << false << kPoint << false
                                           << "55.45205 37.371025  ";
    QTest::newRow("point read with comma in use") << "55 45 20.5 37 37 10.25" << false << kComma << false
                                                  << "55.45205 37.371025  ";
    QTest::newRow("hemisphere letters") << "N55°45'20\" E37°37'10\" 150" << false << kPoint << false
                                        << "55.4520 37.3710  150  ";
    QTest::newRow("trimble drops a number after each seconds")
        << "PT1 55 45 20.1 0.003 37 37 10.2 0.004 150.25 m" << true << kPoint << true
        << "PT1 55.45201 37.37102 150.25 m  ";
    QTest::newRow("line ends early") << "55 45" << false << kPoint << false << "55.450 0.0000 ";
}

void TestAngleReaders::radStr3()
{
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(bool, trimble);
    QFETCH(QString, result);

    const Rewritten r = RadStr3(line, nameFirst, decimal, trimble);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.line, result);
}

void TestAngleReaders::radStr3Failures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("why");

    QTest::newRow("fractional degrees") << "55.5 45 20 37 37 10" << "целым";
    QTest::newRow("minutes 60") << "55 60 20 37 37 10" << "минуты";
    QTest::newRow("seconds 60") << "55 45 20 37 37 60" << "секунды";
    QTest::newRow("degrees 181") << "55 45 20 181 37 10" << "градусы";
    QTest::newRow("unreadable token") << "55 45 1-2 37 37 10" << "«1-2»";
    QTest::newRow("outside 16 bits") << "40000 45 20 37 37 10" << "целым";
}

void TestAngleReaders::radStr3Failures()
{
    QFETCH(QString, line);
    QFETCH(QString, why);
    const Rewritten r = RadStr3(line, false, kPoint, false);
    QVERIFY(r.invalidValue);
    QCOMPARE(r.line, QString(kInvalidLine.toString()));
    QVERIFY2(r.error.contains(why), qPrintable(r.error));
}

void TestAngleReaders::readAsh_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("result");

    const QString point = "Site 0001   Lat. N 55° 45' 20.12345\"";
    const QString longitude = "Lon. E 37° 37' 10.56789\"";
    QTest::newRow("example block") << point + longitude + "Elv. 150.123 m  " << "0001 55.452012345 37.371056789  150.123 m  ";
    // Before, nothing after the height left it unread: the record lost the
    // blanks that end every line.
    QTest::newRow("height without unit") << point + longitude + "Elv. 150.123  " << "0001 55.452012345 37.371056789  150.123  ";
    QTest::newRow("second word names the point")
        << "Site 0001 PNT7 Lat. N 55° 45' 20.12345\"" + longitude + "Elv. 150.123 m  "
        << "PNT7 55.452012345 37.371056789  150.123 m  ";
    QTest::newRow("southern and western angles stay positive")
        << "Site 0002   Lat. S 33° 5' 0\"Lon. W 70° 40' 5.5\"Elv. 520 m  " << "0002 33.050000000001 70.40055  520 m  ";
    QTest::newRow("comma fractions")
        << "Site 0001   Lat. N 55° 45' 20,12345\"Lon. E 37° 37' 10,56789\"Elv. 150,123 m  "
        << "0001 55.452012345 37.371056789  150,123 m  ";
}

// Before, a report (receivers write ".") was refused in every "," locale:
// "«20.12345» не является числом".
void TestAngleReaders::readAsh()
{
    QFETCH(QString, record);
    QFETCH(QString, result);
    for (const QChar decimal : {kPoint, kComma}) {
        const Rewritten r = ReadAsh(record, decimal);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.line, result);
    }
}

void TestAngleReaders::readAshFailures_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("invalidValue");

    QTest::newRow("signs without blanks run together")
        << "Site 0001   Lat. N 55°45'20.1\"Lon. E 37° 37' 10.5\"Elv. 150 m  " << kPoint << true;
    QTest::newRow("two separators in a fraction")
        << "Site 0001   Lat. N 55° 45' 20.1,5\"Lon. E 37° 37' 10.5\"Elv. 150 m  " << kComma << true;
    QTest::newRow("mark without a blank after the name")
        << "Site 0001  Lat.55" << kPoint << false;
}

void TestAngleReaders::readAshFailures()
{
    QFETCH(QString, record);
    QFETCH(QChar, decimal);
    QFETCH(bool, invalidValue);
    const Rewritten r = ReadAsh(record, decimal);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.invalidValue, invalidValue);
    if (invalidValue)
        QCOMPARE(r.line, QString(kInvalidLine.toString()));
}

void TestAngleReaders::readChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("latin");

    QTest::newRow("cut to 8 before spelling") << "Щукино-12" << "SHUKINO-1";
    QTest::newRow("blank becomes dash") << "Гора 5" << "GORA-5";
    QTest::newRow("hard sign deleted") << "Объект" << "OBEKT";
    QTest::newRow("capital Ё passes") << "ЁЛКА" << "ЁLKA";
    QTest::newRow("Latin passes") << "pt 7" << "pt-7";
    QTest::newRow("shared spellings") << "жгхчшщья" << "GGCHCHSHSHJJ";
    QTest::newRow("й, ц, ю, ы") << "йцюы" << "IJTCJUY";
    QTest::newRow("capital soft signs pass") << "ЪЫЬ" << "ЪЫЬ";
}

void TestAngleReaders::readChar()
{
    QFETCH(QString, name);
    QFETCH(QString, latin);
    QCOMPARE(ReadChar(name), latin);
}

QTEST_APPLESS_MAIN(TestAngleReaders)
#include "tst_angle_readers.moc"
