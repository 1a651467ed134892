// The one line splitter under both of its line-end rules: the lines of a pane
// (TextLines: CR LF ends a line, blanks trimmed) and of a file as it streams
// (ForEachLine: LF, CR LF or a lone CR ends a line), each table the lines the
// two splitters gave when each had its own loop.

#include "text/line_source.h"

#include <QTest>

using namespace kvadrel;

namespace {

QStringList PaneLines(QStringView text)
{
    QStringList lines;
    for (TextLines t(text); !t.atEnd();)
        lines.append(t.next().toString());
    return lines;
}

struct Taken
{
    QStringList lines;
    qsizetype end = 0; // what ForEachLine returned
};

// With `most` >= 0 the callback stops after that many lines.
Taken StreamLines(QStringView text, bool atEnd, int most = -1)
{
    Taken t;
    t.end = ForEachLine(text, atEnd, [&](QStringView line) {
        t.lines.append(line.toString());
        return most < 0 || t.lines.size() < most;
    });
    return t;
}

} // namespace

class TestLineSplitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothRules_data();
    void bothRules();
    void notAtEnd_data();
    void notAtEnd();
    void stoppedEarly();
    void splitterPosition();
    void lineEndAt_data();
    void lineEndAt();
};

void TestLineSplitter::bothRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pane");   // TextLines
    QTest::addColumn<QStringList>("stream"); // ForEachLine at the end of the input

    QTest::newRow("empty text") << "" << QStringList{""} << QStringList{""};
    QTest::newRow("CR LF") << "A\r\nB" << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("empty last line") << "A\r\nB\r\n" << QStringList{"A", "B", ""} << QStringList{"A", "B", ""};
    QTest::newRow("only a line end") << "\r\n" << QStringList{"", ""} << QStringList{"", ""};
    QTest::newRow("lone LF") << "A\nB" << QStringList{"A\nB"} << QStringList{"A", "B"};
    QTest::newRow("lone CR") << "A\rB" << QStringList{"A\rB"} << QStringList{"A", "B"};
    QTest::newRow("LF CR is two ends") << "A\n\rB" << QStringList{"A\n\rB"} << QStringList{"A", "", "B"};
    QTest::newRow("CR CR LF") << "A\r\r\nB" << QStringList{"A\r", "B"} << QStringList{"A", "", "B"};
    QTest::newRow("all three") << "A\rB\nC\r\nD" << QStringList{"A\rB\nC", "D"} << QStringList{"A", "B", "C", "D"};
    QTest::newRow("last CR alone") << "A\r" << QStringList{"A\r"} << QStringList{"A", ""};
    QTest::newRow("trailing blanks") << "  A B  \r\n\tC \r\n   "
                                     << QStringList{"A B", "\tC", ""} << QStringList{"  A B  ", "\tC ", "   "};
    QTest::newRow("blank lines") << " \r\n \n " << QStringList{"", "\n"} << QStringList{" ", " ", " "};
    QTest::newRow("long plain run") << QString(40, u'x') + u'\n' + QString(17, u'y')
                                    << QStringList{QString(40, u'x') + u'\n' + QString(17, u'y')}
                                    << QStringList{QString(40, u'x'), QString(17, u'y')};
}

void TestLineSplitter::bothRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pane);
    QFETCH(QStringList, stream);
    QCOMPARE(PaneLines(text), pane);
    const Taken t = StreamLines(text, true);
    QCOMPARE(t.lines, stream);
    QCOMPARE(t.end, text.size());
}

void TestLineSplitter::notAtEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("end");

    QTest::newRow("empty") << "" << QStringList{} << 0;
    QTest::newRow("no line end") << "A B" << QStringList{} << 0;
    QTest::newRow("the rest waits") << "A\nB\r\nC" << QStringList{"A", "B"} << 5;
    QTest::newRow("ends with CR LF") << "A\r\n" << QStringList{"A"} << 3;
    // A CR at the end may be half of a CR LF still to come, yet it ends its
    // line: the LF that follows is then an empty line's end.
    QTest::newRow("ends with CR") << "A\r" << QStringList{"A"} << 2;
}

void TestLineSplitter::notAtEnd()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(int, end);
    const Taken t = StreamLines(text, false);
    QCOMPARE(t.lines, lines);
    QCOMPARE(t.end, qsizetype(end));
}

void TestLineSplitter::stoppedEarly()
{
    // Where the lines taken end, after the line end of the last one.
    const Taken two = StreamLines(u"A\r\nB\nC", true, 2);
    QCOMPARE(two.lines, (QStringList{"A", "B"}));
    QCOMPARE(two.end, qsizetype(5));
    // The last line has no line end: the whole text is taken.
    const Taken all = StreamLines(u"A\r\nB", true, 2);
    QCOMPARE(all.end, qsizetype(4));
}

void TestLineSplitter::splitterPosition()
{
    const QString text = QString::fromLatin1("A\r\nB\rC"); // no literal, whose size the compiler would check the SSE loads against
    LineSplitter lines(text, LineEnds::Any, false);
    QStringView line;
    QVERIFY(lines.next(line));
    QCOMPARE(line, u"A");
    QCOMPARE(lines.taken(), qsizetype(3));
    QVERIFY(lines.next(line));
    QCOMPARE(line, u"B");
    QVERIFY(!lines.next(line)); // "C" waits for more
    QCOMPARE(lines.taken(), qsizetype(5));

    const QString paneText = QString::fromLatin1("A\rB\r\n");
    LineSplitter pane(paneText, LineEnds::CrLf, true);
    QVERIFY(pane.next(line));
    QCOMPARE(line, u"A\rB");
    QVERIFY(pane.next(line));
    QCOMPARE(line, u"");
    QVERIFY(!pane.next(line));
    QCOMPARE(pane.taken(), qsizetype(5));
}

void TestLineSplitter::lineEndAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("any");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");

    QTest::newRow("none") << "abc" << true << -1 << 0;
    QTest::newRow("LF") << "ab\ncd" << true << 2 << 1;
    QTest::newRow("CR LF") << "ab\r\ncd" << true << 2 << 2;
    QTest::newRow("lone CR") << "ab\rcd" << true << 2 << 1;
    QTest::newRow("CR at the end") << "ab\r" << true << 2 << 1;
    QTest::newRow("pane: LF is no end") << "ab\ncd" << false << -1 << 0;
    QTest::newRow("pane: lone CR is no end") << "a\rb\r\n" << false << 3 << 2;
    QTest::newRow("pane: CR at the end is no end") << "ab\r" << false << -1 << 0;
    QTest::newRow("past eight characters") << "abcdefghijk\rl" << true << 11 << 1;
}

void TestLineSplitter::lineEndAt()
{
    QFETCH(QString, text);
    QFETCH(bool, any);
    QFETCH(int, at);
    QFETCH(int, length);
    const LineEnd end = NextLineEnd(text, 0, any ? LineEnds::Any : LineEnds::CrLf);
    QCOMPARE(end.at, qsizetype(at));
    if (at >= 0)
        QCOMPARE(end.length, qsizetype(length));
}

QTEST_APPLESS_MAIN(TestLineSplitter)
#include "tst_line_splitter.moc"
