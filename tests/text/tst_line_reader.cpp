#include "text/line_reader.h"
#include "text/quoted.h"
#include "text/numbers.h"

#include <QTest>

using namespace kvadrel;

namespace {

QStringList AllLines(const QString &text)
{
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const LineTaken taken = ReadStr(text, pos);
        lines << taken.line.toString();
        pos = taken.next;
    }
    return lines;
}

} // namespace

class TestLineReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readStr_data();
    void readStr();
    void radStr1_data();
    void radStr1();
    void radStr1Failures_data();
    void radStr1Failures();
    void quotedNeverSplitsAPair();
};

void TestLineReader::readStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("two lines, last without CR LF") << "A\r\nB" << QStringList{"A", "B"};
    QTest::newRow("final CR LF opens no line") << "A\r\nB\r\n" << QStringList{"A", "B"};
    QTest::newRow("empty line between") << "A\r\n\r\nB" << QStringList{"A", "", "B"};
    QTest::newRow("blanks trimmed, tabs kept") << "  A B \r\n\tC " << QStringList{"A B", "\tC"};
    QTest::newRow("lone CR and LF do not end a line") << "A\rB\nC\r\nD" << QStringList{"A\rB\nC", "D"};
    QTest::newRow("run text") << "P1 1 2 \r\n" << QStringList{"P1 1 2"};
    QTest::newRow("empty pane") << " \r\n" << QStringList{""};
}

void TestLineReader::readStr()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(AllLines(text), lines);
}

void TestLineReader::radStr1_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<int>("maxNumbers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<double>>("numbers");
    QTest::addColumn<QString>("rest");

    QTest::newRow("name and three numbers")
        << "P12 6543210.12 4312345.67 123.4" << true << kPoint << 3 << "P12"
        << QList<double>{6543210.12, 4312345.67, 123.4} << "";
    QTest::newRow("letter separates without name")
        << "P12 6543210.12 4312345.67 123.4" << false << kPoint << 3 << ""
        << QList<double>{12, 6543210.12, 4312345.67} << "123.4";
    QTest::newRow("commas and semicolons, point in use")
        << "P12;6543210,12;4312345,67;123,4" << true << kPoint << 3 << "P12"
        << QList<double>{6543210.12, 4312345.67, 123.4} << "";
    QTest::newRow("points read with comma in use")
        << "P12 6543210.12 4312345.67 123.4" << true << kComma << 3 << "P12"
        << QList<double>{6543210.12, 4312345.67, 123.4} << "";
    QTest::newRow("two numbers only")
        << "1 2 3" << false << kPoint << 2 << "" << QList<double>{1, 2} << "3";
    QTest::newRow("plus sign separates")
        << "+12 +34" << false << kPoint << 3 << "" << QList<double>{12, 34} << "";
    QTest::newRow("letters only") << "Name X Y H" << false << kPoint << 3 << "" << QList<double>{} << "";
    QTest::newRow("leading blank gives empty name")
        << "  10 20 30" << true << kPoint << 3 << "" << QList<double>{10, 20, 30} << "";
    QTest::newRow("hemisphere letters")
        << "N55.3015 E37.1520 150" << false << kPoint << 3 << ""
        << QList<double>{55.3015, 37.1520, 150} << "";
    QTest::newRow("Cyrillic letters separate")
        << "т1 х=10 у=20" << true << kPoint << 3 << "т1" << QList<double>{10, 20} << "";
    QTest::newRow("name up to semicolon")
        << "P7;1;2" << true << kPoint << 3 << "P7" << QList<double>{1, 2} << "";
    QTest::newRow("more numbers leave a rest")
        << "1 2 3 4;5 6" << false << kPoint << 3 << "" << QList<double>{1, 2, 3} << "4 5 6";
    QTest::newRow("number at the very end") << "7 8" << false << kPoint << 3 << ""
                                            << QList<double>{7, 8} << "";
}

void TestLineReader::radStr1()
{
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(int, maxNumbers);
    QFETCH(QString, name);
    QFETCH(QList<double>, numbers);
    QFETCH(QString, rest);

    const Outcome<PointFields> fields = RadStr1(line, nameFirst, decimal, maxNumbers);
    QVERIFY2(fields.ok(), qPrintable(fields.error()));
    QCOMPARE(fields->name, name);
    QCOMPARE(fields->count, numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(fields->numbers[i], numbers[i]);
    QCOMPARE(fields->rest, rest);
}

void TestLineReader::radStr1Failures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("culprit");

    QTest::newRow("lone minus") << "P1 - 10" << "«-»";
    QTest::newRow("lone slash") << "1 / 2" << "«/»";
    QTest::newRow("joined by minus") << "10-20 30" << "«10-20»";
    QTest::newRow("date with slashes") << "12/05/2024 1 2" << "«12/05/2024»";
    QTest::newRow("two decimal points") << "1.2.3 4" << "«1.2.3»";
    QTest::newRow("point and comma") << "1,234.5 6" << "«1,234.5»";
    // Before, a 50 MB line of digits gave a 52 MB message.
    QTest::newRow("long run quoted in part")
        << "1-" + QString(100000, u'7') + " 2" << "«1-" + QString(38, u'7') + "…»";
    QTest::newRow("40 characters quoted whole") << "1-" + QString(38, u'7') + " 2" << "«1-" + QString(38, u'7') + "»";
}

void TestLineReader::radStr1Failures()
{
    QFETCH(QString, line);
    QFETCH(QString, culprit);
    const Outcome<PointFields> fields = RadStr1(line, false, kPoint, 3);
    QVERIFY(!fields.ok());
    QVERIFY2(fields.error().contains(culprit), qPrintable(fields.error()));
    QVERIFY(fields.error().size() < 80);
}

void TestLineReader::quotedNeverSplitsAPair()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QCOMPARE(Quoted(QString(39, u'7') + smile + "8"), "«" + QString(39, u'7') + smile + "…»");
    QCOMPARE(Quoted(QString(39, u'7') + smile), "«" + QString(39, u'7') + smile + "»");
    QCOMPARE(Quoted(u""), "«»");
}

QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_line_reader.moc"
