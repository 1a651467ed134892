// The streamed conversion where it once went wrong: a long last line on
// several threads, and a run asked to stop (its reader gone, or the user's
// Ctrl+C), which must end after the batch in hand with its file closed.

#include "formats/point_writers.h"
#include "engine/stream.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/line_source.h"
#include "text/text_decoding.h"

#include <QTest>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::PointFileFormat)

namespace {

struct Output
{
    QByteArray bytes;
    StreamResult result;
    qint64 bytesRead = 0;
    int writes = 0;
};

// `file` given in reads of `readSize`, then (with `endless`) its last line
// over and over, as `yes` gives it.
Output Stream(const QByteArray &file, const ConversionSettings &settings, StreamSettings stream, qint64 readSize,
              bool endless = false, int stopAfterWrites = -1)
{
    Output o;
    ScriptedPrompter prompter;
    if (stopAfterWrites >= 0)
        stream.stopRequested = [&o, stopAfterWrites] { return o.writes >= stopAfterWrites; };
    const ReadBytes read = [&](char *data, qint64 size) -> qint64 {
        const qint64 at = endless ? o.bytesRead % file.size() : o.bytesRead;
        const qint64 n = std::min<qint64>({size, readSize, file.size() - at});
        std::memcpy(data, file.constData() + at, std::size_t(n));
        o.bytesRead += n;
        return n;
    };
    o.result = ConvertStream(read, [&o](QByteArrayView bytes) { o.bytes += bytes, ++o.writes; }, settings, prompter,
                             stream);
    return o;
}

ConversionSettings ZoneSevenToWgs(PointFileFormat format = PointFileFormat::Text)
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = kWgs84Position;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.writers = PointWriters(format);
    return s;
}

QByteArray Point(const QByteArray &name, int i)
{
    return name + ' ' + QByteArray::number(6181234.567 + i * 3.1, 'f', 3) + ' '
        + QByteArray::number(7412345.678 + i * 1.7, 'f', 3) + ' ' + QByteArray::number(i % 300);
}

// `count` points, ended by LF.
QByteArray Points(int count)
{
    QByteArray file;
    for (int i = 1; i <= count; ++i)
        file += Point("P" + QByteArray::number(i), i) + '\n';
    return file;
}

} // namespace

class TestStreamFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longLinesDecodeAsTheWholeFile_data();
    void longLinesDecodeAsTheWholeFile();
    void longLastLineOnThreads_data();
    void longLastLineOnThreads();
    void stopEndsAfterTheBatchInHand_data();
    void stopEndsAfterTheBatchInHand();
    void endlessInputStopsWhenAsked();
};

void TestStreamFaults::longLinesDecodeAsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray plain(300000, 'a');
    const QByteArray utf8Only = "\xC4\x9C";  // a letter Windows-1251 lacks
    const QByteArray cp1251 = "\xC6\xF3\xEA"; // not UTF-8
    QTest::newRow("plain, no line end") << QByteArray("x 1\n") + plain;
    QTest::newRow("plain, CR LF after") << plain + "\r\n" + "b 2";
    QTest::newRow("plain, then a lone CR") << plain + "\r" + plain + "\r";
    QTest::newRow("plain, then Windows-1251") << plain + cp1251 + "\nc 3";
    QTest::newRow("plain, then UTF-8 only, the file all UTF-8") << plain + utf8Only + "\n" + plain;
    QTest::newRow("plain, then UTF-8 only, then Windows-1251") << plain + utf8Only + "\n" + plain + "\n" + cp1251;
    QTest::newRow("lines waiting before a long one") << utf8Only + "\n" + plain + "\n" + cp1251;
    QTest::newRow("a mark, then a long line") << QByteArray("\xEF\xBB\xBF") + plain;
}

// A long line is decoded as it comes while it is plain: the text must be
// what the whole file decoded at once gives, in reads of every size.
void TestStreamFaults::longLinesDecodeAsTheWholeFile()
{
    QFETCH(QByteArray, file);
    const QString expected = DecodeTextFile(file);
    for (const qsizetype chunk : {qsizetype(1000), qsizetype(65536), qsizetype(70001), file.size()}) {
        FileText text;
        QString out;
        for (qsizetype at = 0; at < file.size(); at += chunk)
            text.feed(QByteArrayView(file).sliced(at, std::min(chunk, file.size() - at)), out);
        text.finish(out);
        QVERIFY2(out == expected, QByteArray::number(chunk).constData());
    }
}

void TestStreamFaults::longLastLineOnThreads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("points");
    const QByteArray longName = QByteArray(140000, 'N');
    QTest::newRow("a long last line, no line end") << Points(10) + Point(longName, 11) << qint64(11);
    QTest::newRow("a long last line, CR LF") << Points(10) + Point(longName, 11) + "\r\n" << qint64(11);
    QTest::newRow("a long line, then a short last one without a line end")
        << Points(10) + Point(longName, 11) + '\n' + Point("L", 12) << qint64(12);
    QTest::newRow("two long lines, the last without a line end")
        << Points(3) + Point(longName, 4) + "\r" + Point(longName + "2", 5) << qint64(5);
    QTest::newRow("only a long line") << Point(QByteArray(300000, 'M'), 1) << qint64(1);
}

// Before, the piece that took the long line was not the last one, so the
// line after the last line end was dropped: 10 points of 11, with no stop.
void TestStreamFaults::longLastLineOnThreads()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, points);
    const ConversionSettings settings = ZoneSevenToWgs();
    StreamSettings one;
    const Output expected = Stream(file, settings, one, 256 * 1024);
    QCOMPARE(expected.result.points, points);
    QVERIFY(!expected.result.stop);
    for (const int threads : {2, 3, 4, 8}) {
        for (const qsizetype piece : {qsizetype(40), qsizetype(64 * 1024)}) {
            StreamSettings many;
            many.threads = threads;
            many.pieceChars = piece;
            const Output actual = Stream(file, settings, many, 64 * 1024);
            const QByteArray where = QByteArray::number(threads) + " threads, pieces of " + QByteArray::number(piece);
            QVERIFY2(actual.bytes == expected.bytes, where.constData());
            QCOMPARE(actual.result.points, points);
            QVERIFY(!actual.result.stop);
        }
    }
}

void TestStreamFaults::stopEndsAfterTheBatchInHand_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QByteArray>("footer"); // what closes the file
    QTest::addColumn<QByteArray>("next");   // what the next point's record begins with
    for (const int threads : {1, 4}) {
        const QByteArray t = QByteArray::number(threads) + " threads";
        QTest::newRow("text, " + t) << PointFileFormat::Text << threads << QByteArray() << QByteArray("\nP");
        QTest::newRow("GPX, " + t) << PointFileFormat::Gpx << threads << QByteArray("</gpx>\n")
                                  << QByteArray("  <wpt ");
        QTest::newRow("KML, " + t) << PointFileFormat::Kml << threads << QByteArray("  </Document>\n</kml>\n")
                                  << QByteArray("    <Placemark>");
        QTest::newRow("GeoJSON, " + t) << PointFileFormat::GeoJson << threads << QByteArray("\n]}\n")
                                      << QByteArray(",\n{\"type\":\"Feature\"");
        QTest::newRow("CSV, " + t) << PointFileFormat::Csv << threads << QByteArray() << QByteArray("P");
    }
}

// Before, a run could not be stopped: it read and wrote to the end.
void TestStreamFaults::stopEndsAfterTheBatchInHand()
{
    QFETCH(PointFileFormat, format);
    QFETCH(int, threads);
    QFETCH(QByteArray, footer);
    QFETCH(QByteArray, next);
    const QByteArray file = Points(20000);
    StreamSettings stream;
    stream.threads = threads;
    stream.batchChars = 4096;
    stream.pieceChars = 512;
    const Output whole = Stream(file, ZoneSevenToWgs(format), stream, 1000);
    QCOMPARE(whole.result.points, 20000);
    // Stopped once a batch or two (and a file's header) are written.
    const Output stopped = Stream(file, ZoneSevenToWgs(format), stream, 1000, false, 3);
    QVERIFY(stopped.result.stopRequested);
    QVERIFY(!stopped.result.stop);
    QVERIFY(!stopped.result.readFailed);
    QVERIFY2(stopped.result.points > 0 && stopped.result.points < 1000, QByteArray::number(stopped.result.points));
    QCOMPARE(stopped.result.lines, stopped.result.points);
    // The whole run's first points, each whole, then the file closed.
    QVERIFY2(stopped.bytes.endsWith(footer), stopped.bytes.right(60).constData());
    const QByteArray body = stopped.bytes.first(stopped.bytes.size() - footer.size());
    QVERIFY(whole.bytes.startsWith(body));
    QVERIFY2(whole.bytes.sliced(body.size()).startsWith(next), whole.bytes.sliced(body.size(), 60).constData());
    const QByteArray lastName = "P" + QByteArray::number(stopped.result.points);
    QVERIFY(body.contains(lastName + (format == PointFileFormat::Text ? "\t" : "")));
}

// A reader that is gone, with SIGPIPE ignored, makes every write fail: before,
// the run went on reading as long as there was input, here for ever.
void TestStreamFaults::endlessInputStopsWhenAsked()
{
    const QByteArray line = Point("Y", 1) + '\n';
    for (const int threads : {1, 4}) {
        StreamSettings stream;
        stream.threads = threads;
        const Output o = Stream(line, ZoneSevenToWgs(), stream, 64 * 1024, true, 1);
        QVERIFY(o.result.stopRequested);
        QVERIFY(o.writes <= threads); // a piece a write
        QVERIFY2(o.bytesRead < 64 * 1024 * 1024, QByteArray::number(o.bytesRead));
    }
}

QTEST_GUILESS_MAIN(TestStreamFaults)
#include "tst_stream_faults.moc"
