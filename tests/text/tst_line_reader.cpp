/*
 * Checks how text is cut into lines by ReadStr, how a line is split into a name, numbers and a
 * rest by RadStr1, and how Quoted shortens what an error message shows. Tables of rows pin chosen
 * inputs, and random lines go through both RadStr1 and the older splitter, RadStr1Before, whose
 * results serve as the reference. That older splitter still calls shared helpers such as
 * IsNumberChar, ReadNumberEither and Quoted, so a change in one of them moves the reference too. A
 * last test counts allocations around repeated RadStr1 calls.
 */
#include "text/line_reader.h"
#include "text/quoted.h"
#include "text/numbers.h"

#include "allocation_count.h"

#include <QTest>

#include <random>

using namespace kvadrel;

namespace {

// The field splitter as it was before it stopped copying what follows the
// numbers, kept here only to show that every line splits as it did.
namespace before {

// The name is a view into the scanned line, so the line must outlive the fields, while the rest is
// a copy of its own. Slots of numbers past count stay 0.
struct PointFields
{
    QStringView name;
    std::array<double, 3> numbers{};
    int count = 0;
    QString rest;
};

// Shows a line to the scan with each ";" as a blank and two blanks added past its end, without
// copying it. The scan needs both: in "7 8" the blank at index 3 ends the run "8" and counts it,
// and the step at index 4 converts it. With one blank the last number would be counted but left at
// 0.
struct ScanLine
{
    QStringView text;
    qsizetype size() const noexcept { return text.size() + 2; }
    QChar at(qsizetype i) const noexcept
    {
        // Indexes past the text are valid here, which also stops the search for the end of a name
        // on a line without blanks.
        if (i >= text.size())
            return u' ';
        const QChar c = text[i];
        return c == u';' ? QChar(u' ') : c;
    }
};

QString NotANumber(QStringView run)
{
    return Quoted(run) + QStringLiteral(" не является числом");
}

// Since then a number with a letter inside it stops the line: the letter
// that ends a run taken as a number, with a digit or "." or "," on either
// side of it and a digit on one. The reason quotes the run up to the next
// character that is neither a number character nor a letter. So does a
// letter like a digit (О, O, З, l, I) after a digit at the end of a word.
std::optional<QString> LetterInside(QStringView line, qsizetype runStart, qsizetype at)
{
    // Only ASCII digits count, since QChar::isDigit also accepts the decimal digits of other
    // scripts.
    const auto digit = [](QChar c) { return c.isDigit() && c.unicode() < 128; };
    const auto digitOrSeparator = [&](QChar c) { return digit(c) || c == u'.' || c == u','; };
    // Here at is the index just after the run, so it may equal the line's size. The run has at
    // least one character, which makes the look at line[at - 1] below valid.
    if (at >= line.size() || !line[at].isLetter())
        return std::nullopt;
    const QChar before = line[at - 1];
    // In "12l 5" the "l" follows a digit and ends its word, so it is reported as a likely digit.
    // In "12m 5" the "m" is not in the list and has a blank after it, so it passes as a plain
    // separator.
    const bool lastOfWord = at + 1 == line.size() || !line[at + 1].isLetterOrNumber();
    const bool digitLike = QStringView(u"ОоOoЗзlI").contains(line[at]);
    if (!(digit(before) && digitLike && lastOfWord)) {
        if (at + 1 >= line.size())
            return std::nullopt;
        // "2x5" is caught here, with a digit on both sides, and so is "2.x5", where one side is a
        // separator. A separator on both sides with no digit is let through.
        const QChar after = line[at + 1];
        if (!digitOrSeparator(before) || !digitOrSeparator(after) || !(digit(before) || digit(after)))
            return std::nullopt;
    }
    // Widens the quote past the letter: for "12x5y 3" the message shows "12x5y" as the number and
    // "x" as the letter.
    qsizetype end = at + 1;
    while (end < line.size() && (IsNumberChar(line[end]) || line[end].isLetter()))
        ++end;
    return QStringLiteral("в числе ") + Quoted(line.sliced(runStart, end - runStart)) + QStringLiteral(" буква ")
        + Quoted(line.sliced(at, 1));
}

// Walks the line once, and handles each number in two steps: the first character after a run
// raises count, and the next step converts the run into numbers[count - 1]. maxNumbers must not
// exceed 3, the size of the array. The first run that can't be read, or that has a letter inside
// it, fails the whole line.
Outcome<PointFields> RadStr1Before(QStringView line, bool nameFirst, QChar decimal, int maxNumbers)
{
    const ScanLine scan{line};
    PointFields fields;

    qsizetype j = 0;
    if (nameFirst) {
        while (!IsBlank(scan.at(j)))
            ++j;
        // The name ends at the first blank or ";", so a leading blank gives an empty name. The
        // step after it skips that separator.
        fields.name = line.first(j);
        ++j;
    }

    const QChar other = OtherSeparator(decimal);
    qsizetype runStart = -1; // start of the number text, -1 when empty
    qsizetype runEnd = 0;
    bool ended = false;
    qsizetype stoppedAt = -1;
    for (; j < scan.size(); ++j) {
        if (runStart >= 0 && ended) {
            const QStringView run = line.sliced(runStart, runEnd - runStart);
            // Reading comes before the letter check, so a run that is no number is reported as
            // such even when a letter follows it.
            const auto value = ReadNumberEither(run, decimal, other);
            if (!value)
                return Outcome<PointFields>::failure(NotANumber(run));
            if (const std::optional<QString> letter = LetterInside(line, runStart, runEnd))
                return Outcome<PointFields>::failure(*letter);
            fields.numbers[fields.count - 1] = *value;
            runStart = -1;
            if (fields.count >= maxNumbers) {
                // The separator that ended the run is at j - 1, because conversion comes one step
                // after it.
                stoppedAt = j;
                break;
            }
        }
        const QChar c = scan.at(j);
        if (IsNumberChar(c)) {
            if (runStart < 0)
                runStart = j;
            runEnd = j + 1;
            ended = false;
        } else if (runStart >= 0 && !ended) {
            ended = true;
            ++fields.count;
        }
    }
    // When the last number ends the line, its separator is the first added blank, at index
    // line.size(), and there is no rest.
    if (stoppedAt >= 0 && stoppedAt - 1 < line.size()) {
        QString tail = line.sliced(stoppedAt - 1).toString();
        tail.replace(u';', u' ');
        // The rest starts at the first blank, not right after the number: in "1 2°5 6" with two
        // numbers taken the tail is "°5 6", and the rest is "6". Without a blank the rest stays
        // empty.
        const qsizetype blank = tail.indexOf(u' ');
        if (blank >= 0)
            fields.rest = TrimBlanks(QStringView(tail).sliced(blank)).toString();
    }
    return fields;
}

} // namespace before

// How many lines the comparison with the splitter before tries: a modest
// number in the suite; KVADREL_DIFFERENTIAL_SCALE=100 tries a hundred times
// as many, for a run by hand.
qint64 Tries(qint64 n)
{
    // Read from the environment once. An unset variable gives 0, which the maximum turns into 1,
    // so 50000 stays 50000.
    static const int scale = qEnvironmentVariableIntValue("KVADREL_DIFFERENTIAL_SCALE");
    return n * std::max(scale, 1);
}

// A line of a point list, or any text made of what the splitter looks at.
QString RandomLine(std::mt19937_64 &rng, bool anyText)
{
    // Odd pieces next to each other make the failing lines, such as "1.2.3" or "-" alone, so error
    // texts are compared as well as numbers.
    static const QString kPieces[] = {"P1", "Пункт", " ", "  ", ";", "; ", "6181234.567", "7412345,678",
                                      "150.00", "-12", "0", "00.5", "1-2", "/", "-", ".", ",", "1.2.3",
                                      "x=", "N55.3015", "E", "\t", "\U0001F600", "1e5", "+3", "h"};
    static const QString kNames[] = {"P1", "", "т1", "A;B", "12", "x"};
    static const QString kNumbers[] = {"6181234.567", "7412345.678", "150.00", "412345,678", "-5", "0",
                                       "55.3015", "1", "000123.4500", "99999999999999999999.5"};
    // "x" and "=" stand among the blanks so that numbers may also be parted by other characters;
    // "1" + "x" + "0" gives a letter inside a number.
    static const QString kBlanks[] = {" ", "  ", ";", " ; ", "x", "=", " m "};
    QString line;
    if (anyText) {
        for (int n = int(rng() % 20); n > 0; --n)
            line += kPieces[rng() % std::size(kPieces)];
    } else {
        line += kNames[rng() % std::size(kNames)] + kBlanks[rng() % std::size(kBlanks)];
        for (int n = int(rng() % 6); n > 0; --n)
            line += kNumbers[rng() % std::size(kNumbers)] + kBlanks[rng() % std::size(kBlanks)];
    }
    return TrimBlanks(line).toString();
}

// Collects lines by passing each result's next position back to ReadStr. The loop ends only if
// next moves forward each time. An empty text gives no lines, and a final CR LF leaves the
// position at the end, so no empty line follows it.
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
    void radStr1AsBefore_data();
    void radStr1AsBefore();
    void radStr1AllocatesNothing_data();
    void radStr1AllocatesNothing();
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
    // Without a name the "12" of "P12" is the first number, which pushes 123.4 out of the three
    // and into the rest.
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
    // A line without numbers is a success with a count of 0, not a failure.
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
    // The rest is a view into the line now: a ";" inside it stays.
    QTest::newRow("more numbers leave a rest")
        << "1 2 3 4;5 6" << false << kPoint << 3 << "" << QList<double>{1, 2, 3} << "4;5 6";
    QTest::newRow("rest trimmed of blanks and semicolons")
        << "1;2 ; 3 ;" << false << kPoint << 2 << "" << QList<double>{1, 2} << "3";
    // (Not a letter there: "2x5" is a number with a letter inside it.)
    QTest::newRow("rest from the first blank after the number")
        << "1 2°5 6" << false << kPoint << 2 << "" << QList<double>{1, 2} << "6";
    QTest::newRow("no blank after the last number")
        << "1 2°5" << false << kPoint << 2 << "" << QList<double>{1, 2} << "";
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
    // Only the first count slots are checked here, as the row lists no values for the others.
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
    // "1-" and 38 sevens are exactly 40 characters, the longest run of this kind shown whole; the
    // row above goes past that and gets an ellipsis.
    QTest::newRow("40 characters quoted whole") << "1-" + QString(38, u'7') + " 2" << "«1-" + QString(38, u'7') + "»";
}

void TestLineReader::radStr1Failures()
{
    QFETCH(QString, line);
    QFETCH(QString, culprit);
    const Outcome<PointFields> fields = RadStr1(line, false, kPoint, 3);
    QVERIFY(!fields.ok());
    QVERIFY2(fields.error().contains(culprit), qPrintable(fields.error()));
    // In the wording of NotANumber a shortened run takes 40 characters, the ellipsis, two quote
    // marks and 19 characters of text, 62 in all.
    QVERIFY(fields.error().size() < 80);
}

void TestLineReader::quotedNeverSplitsAPair()
{
    // The emoji is two UTF-16 units, so after 39 sevens a cut at 40 would fall between its halves.
    // The pair is kept whole, giving 41 units before the ellipsis.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QCOMPARE(Quoted(QString(39, u'7') + smile + "8"), "«" + QString(39, u'7') + smile + "…»");
    QCOMPARE(Quoted(QString(39, u'7') + smile), "«" + QString(39, u'7') + smile + "»");
    QCOMPARE(Quoted(u""), "«»");
}

// RadStr1 no longer copies what follows the numbers; everything else it
// gives must be as before, and the rest the same text but for ";".
void TestLineReader::radStr1AsBefore_data()
{
    QTest::addColumn<bool>("anyText");
    QTest::addColumn<qint64>("count");

    QTest::newRow("point lists") << false << Tries(50000);
    QTest::newRow("any text") << true << Tries(50000);
}

void TestLineReader::radStr1AsBefore()
{
    QFETCH(bool, anyText);
    QFETCH(qint64, count);
    // Fixed seeds, different for the two rows, make a failure come back on the next run of the
    // same build.
    std::mt19937_64 rng(anyText ? 2 : 1);
    for (qint64 i = 0; i < count; ++i) {
        const QString line = RandomLine(rng, anyText);
        const bool nameFirst = rng() % 2;
        const QChar decimal = rng() % 2 ? kComma : kPoint;
        const int maxNumbers = 2 + int(rng() % 2);
        const auto expected = before::RadStr1Before(line, nameFirst, decimal, maxNumbers);
        const Outcome<PointFields> actual = RadStr1(line, nameFirst, decimal, maxNumbers);
        // The line is put in first, so a "%2" inside it would be taken for a marker; none of
        // RandomLine's pieces holds a "%".
        const QString where = QStringLiteral("«%1», name %2, %3, %4 numbers").arg(line).arg(nameFirst).arg(decimal).arg(maxNumbers);
        QVERIFY2(actual.ok() == expected.ok() && actual.error() == expected.error(), qPrintable(where));
        if (!actual.ok())
            continue;
        // Comparing the whole arrays is exact, with no tolerance, and covers the slots past count
        // too.
        QVERIFY2(actual->name == expected->name && actual->count == expected->count
                     && actual->numbers == expected->numbers,
                 qPrintable(where));
        // For "1 2 3 4;5 6" the rest is now "4;5 6" and was "4 5 6", so the semicolons are
        // replaced before comparing.
        QVERIFY2(actual->rest.toString().replace(u';', u' ') == expected->rest,
                 qPrintable(where + QStringLiteral(": «%1», before «%2»").arg(actual->rest.toString(), expected->rest)));
    }
}

// Before, a line with more numbers than were taken copied its rest.
void TestLineReader::radStr1AllocatesNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<int>("maxNumbers");

    QTest::newRow("name, X, Y, H") << "P1 6181234.567 7412345.678 150.00" << true << 3;
    // Taking two of three numbers leaves "150.00 m" as the rest, the case where a copy would show
    // up as an allocation.
    QTest::newRow("X and Y of three") << "6181234.567;7412345.678;150.00 m" << false << 2;
    QTest::newRow("long numbers") << "P1 6181234.5670000000000000001 99999999999999999999.5" << true << 3;
}

void TestLineReader::radStr1AllocatesNothing()
{
    if (!allocation_count::kCountsAllocations)
        QSKIP("allocations are not counted under the sanitizers");
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(int, maxNumbers);
    double sum = 0;
    const long before = allocation_count::Allocations();
    for (int i = 0; i < 100; ++i) {
        const Outcome<PointFields> fields = RadStr1(line, nameFirst, kPoint, maxNumbers);
        // Using each result keeps the calls from being dropped as unused. A failed line adds 0, so
        // the check that the sum is positive shows that the lines were really read.
        sum += fields.ok() ? fields->numbers[0] : 0;
    }
    // Taken before the checks below, so that anything they allocate stays out of the count.
    const long allocations = allocation_count::Allocations() - before;
    QCOMPARE(allocations, 0);
    QVERIFY(sum > 0);
}

// Runs the tests without creating an application object; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_line_reader.moc"
