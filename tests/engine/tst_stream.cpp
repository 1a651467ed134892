// The streamed conversion against the one run over the whole file that it
// replaces: the same bytes out, the same counts, stops, questions and
// warnings, whatever the batches, pieces, threads and read sizes.

#include "formats/point_writers.h"
#include "engine/stream.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/cp1251.h"
#include "text/line_source.h"
#include "text/text_decoding.h"

#include <QTest>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::ConversionSettings)

namespace {

// What the whole-file conversion gave: the file decoded at once, converted
// in one run, its output encoded at once.
struct RunOutput
{
    QByteArray bytes;
    qint64 points = 0;
    std::optional<ConversionStop> stop;
    std::optional<Unencodable> unencodable;
    QStringList questions;
    QStringList warnings;
};

RunOutput WholeFile(const QByteArray &file, const ConversionSettings &settings, const StreamSettings &stream,
                  QList<bool> answers)
{
    ScriptedPrompter prompter(std::move(answers));
    const ConversionResult r = RunConversion(WithCrLf(DecodeTextFile(file)), settings, prompter);
    const QString text = stream.crlf ? r.output : WithLf(r.output);
    RunOutput o{{}, r.points, r.stop, {}, prompter.questions, prompter.warnings};
    if (!stream.cp1251) {
        o.bytes = text.toUtf8();
        return o;
    }
    const qsizetype bad = FirstNotInCp1251(text);
    const qsizetype lineStart = bad <= 0 ? 0 : text.lastIndexOf(u'\n', bad - 1) + 1;
    o.bytes = EncodeCp1251(bad < 0 ? QStringView(text) : QStringView(text).first(lineStart));
    if (bad >= 0)
        o.unencodable = Unencodable{text.first(lineStart).count(u'\n') + 1, text[bad].unicode()};
    return o;
}

RunOutput Streamed(const QByteArray &file, const ConversionSettings &settings, const StreamSettings &stream,
                 QList<bool> answers, QList<int> readSizes)
{
    ScriptedPrompter prompter(std::move(answers));
    RunOutput o;
    qsizetype at = 0;
    int turn = 0;
    const StreamResult r = ConvertStream(
        [&](char *data, qint64 size) -> qint64 {
            const qint64 n = std::min<qint64>({size, readSizes[turn++ % readSizes.size()], file.size() - at});
            std::memcpy(data, file.constData() + at, std::size_t(n));
            at += n;
            return n;
        },
        [&o](QByteArrayView bytes) { o.bytes += bytes; }, settings, prompter, stream);
    o.points = r.points;
    o.stop = r.stop;
    o.unencodable = r.unencodable;
    o.questions = prompter.questions;
    o.warnings = prompter.warnings;
    return o;
}

ConversionSettings Settings(int source, int target, Layout in, Layout out)
{
    ConversionSettings s;
    s.source = source;
    s.target = target;
    s.layoutIn = in;
    s.layoutOut = out;
    return s;
}

// A list of `count` named points in zone 7, one a line, the line ends mixed.
QByteArray ZoneSeven(int count, QByteArray (*line)(int) = nullptr)
{
    QByteArray file;
    for (int i = 1; i <= count; ++i) {
        file += line ? line(i)
                     : QByteArray("P") + QByteArray::number(i) + ' ' + QByteArray::number(6181234.567 + i * 37.1, 'f', 3)
                    + ' ' + QByteArray::number(7412345.678 + i * 11.3, 'f', 3) + ' ' + QByteArray::number(i % 300);
        file += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    return file;
}

} // namespace

class TestStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTextDecodesAsTheWholeFile_data();
    void fileTextDecodesAsTheWholeFile();
    void streamGivesWhatOneRunGives_data();
    void streamGivesWhatOneRunGives();
};

void TestStream::fileTextDecodesAsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("ASCII, LF") << QByteArray("a 1 2\nb 3 4\n");
    QTest::newRow("CR LF, no last line end") << QByteArray("a\r\nb");
    QTest::newRow("lone CRs") << QByteArray("a\rb\r\rc\r");
    QTest::newRow("only line ends") << QByteArray("\n\r\n\r\n\n\r");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF\xD0\x96\xD1\x83\xD0\xBA 1\n");
    QTest::newRow("a mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("part of a mark: Windows-1251") << QByteArray("\xEF\xBB");
    QTest::newRow("a second mark is text") << QByteArray("a\n\xEF\xBB\xBF" "b\n");
    QTest::newRow("Windows-1251") << QByteArray("\xC4\xEE\xEC 1 2\r\n\xC4\xEE\xEC 3 4");
    QTest::newRow("UTF-8 and Windows-1251 lines") << QByteArray("\xD0\x96\xD1\x83\xD0\xBA\n\xC4\xEE\xEC\n");
    // "Ĝ" is UTF-8 that Windows-1251 cannot hold: UTF-8 only in a file that
    // is UTF-8 throughout.
    QTest::newRow("held, the file UTF-8") << QByteArray("A\n\xC4\x9C 1 2\n\xD0\x96\n" "B\n");
    QTest::newRow("held, then a Windows-1251 line") << QByteArray("A\n\xC4\x9C 1\nB\n\xC4\xEE\xEC 2\nC");
    QTest::newRow("Windows-1251, then UTF-8 of other letters") << QByteArray("\xC4\xEE\xEC\n\xC4\x9C\n");
}

void TestStream::fileTextDecodesAsTheWholeFile()
{
    QFETCH(QByteArray, file);
    const QString whole = WithCrLf(DecodeTextFile(file));
    QStringList expected;
    for (const QStringView line : QStringView(whole).split(u"\r\n"))
        expected << line.toString();
    for (const qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), file.size() + 1}) {
        FileText decoder;
        QString text;
        QStringList lines;
        const auto take = [&](bool atEnd) {
            const qsizetype used = ForEachLine(text, atEnd, [&](QStringView line) {
                lines << line.toString();
                return true;
            });
            text.remove(0, used);
        };
        for (qsizetype at = 0; at < file.size(); at += chunk) {
            decoder.feed(QByteArrayView(file).sliced(at, std::min(chunk, file.size() - at)), text);
            take(false);
        }
        decoder.finish(text);
        take(true);
        QCOMPARE(lines, expected);
    }
}

void TestStream::streamGivesWhatOneRunGives_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<bool>("cp1251");
    QTest::addColumn<QList<bool>>("answers");

    ConversionSettings s = Settings(k42Zone7Position, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    QTest::newRow("to WGS-84, DMS") << ZoneSeven(400) << s << false << false << QList<bool>{};
    s.anglesOut = AnglesOut::Degrees;
    QTest::newRow("to WGS-84, degrees, CR LF") << ZoneSeven(400) << s << true << false << QList<bool>{};
    s.extraLines = ExtraLinesCount(u"2", s.decimal);
    QTest::newRow("empty lines after each") << ZoneSeven(150) << s << false << false << QList<bool>{};
    QTest::newRow("grid to grid, no names")
        << ZoneSeven(300) << Settings(k42Zone7Position, k63C2Position, Layout::NameXYH, Layout::XY) << false << false
        << QList<bool>{};

    // Latitude and longitude in: DMS text (with a value out of range on some
    // lines, which warns), decimal degrees, Trimble reports, Ashtech blocks.
    const auto dms = [](int i) {
        return QByteArray("P") + QByteArray::number(i) + " 55\xC2\xB0" + QByteArray::number(i % 60) + "'"
            + (i == 397 ? "61" : QByteArray::number((i * 7) % 60)) + ".25 37\xC2\xB0" + QByteArray::number((i * 3) % 60)
            + "'05 " + QByteArray::number(i);
    };
    QTest::newRow("DMS in, warnings")
        << ZoneSeven(400, dms) << Settings(kWgs84Position, k42Zone7Position, Layout::NameXYH, Layout::NameXYH) << false
        << false << QList<bool>{};
    ConversionSettings degrees = Settings(kWgs84Position, k42Zone7Position, Layout::NameXYH, Layout::NameXYH);
    degrees.anglesIn = AnglesIn::Degrees;
    const auto deg = [](int i) {
        return QByteArray("P") + QByteArray::number(i) + ";55." + QByteArray::number(100000 + i * 13) + ";37."
            + QByteArray::number(200000 + i * 7) + ";" + QByteArray::number(i % 200);
    };
    QTest::newRow("degrees in") << ZoneSeven(400, deg) << degrees << false << false << QList<bool>{};
    // Every piece shifts by the set of the run.
    degrees.datum = geodesy::kEpsg5044;
    QTest::newRow("degrees in, EPSG:5044") << ZoneSeven(400, deg) << degrees << false << false << QList<bool>{};
    s = Settings(k42Zone7Position, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    s.datum = {24, -130, -80, 0.1, -0.3, -0.8, -2.5e-07};
    QTest::newRow("to WGS-84, a set of the user's") << ZoneSeven(400) << s << false << false << QList<bool>{};
    ConversionSettings trimble = Settings(kKrassovskyPosition, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    trimble.anglesIn = AnglesIn::Trimble;
    const auto report = [](int i) {
        return QByteArray("PT") + QByteArray::number(i) + " N55 45 " + QByteArray::number(i % 60) + ".1 0.003 E37 37 10.2 0.004 150.25";
    };
    QTest::newRow("Trimble") << ZoneSeven(300, report) << trimble << false << false << QList<bool>{};
    ConversionSettings ashtech = trimble;
    ashtech.anglesIn = AnglesIn::Ashtech;
    const auto block = [](int i) {
        return QByteArray("Site ") + QByteArray::number(i) + "   Lat. N 55\xC2\xB0 45' " + QByteArray::number(i % 60)
            + ".12345\"\nLon. E 37\xC2\xB0 37' 10.56789\"\nElv. 150.123 m\nPDOP 2.1";
    };
    QTest::newRow("Ashtech") << ZoneSeven(100, block) << ashtech << false << false << QList<bool>{};

    // Waypoints: numbered and placed from point to point.
    ConversionSettings ozi = Settings(k42Zone7Position, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    ozi.anglesOut = AnglesOut::Ozi;
    ozi.writers = PointWriters(PointFileFormat::Text, {.placement = 7}); // random
    QTest::newRow("waypoints, random placement") << ZoneSeven(300) << ozi << true << true << QList<bool>{};

    // Questions: a zone that does not fit half-way, answered Yes (asked once)
    // or No (the run stops there); a stop at an unreadable number.
    const auto zoneFour = [](int i) {
        return QByteArray("P") + QByteArray::number(i) + " 6543210 " + (i == 200 || i == 300 ? "4250000" : "2250000") + " 1";
    };
    const ConversionSettings c2 = Settings(k63C2Position, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    QTest::newRow("question, Yes") << ZoneSeven(400, zoneFour) << c2 << false << false << QList<bool>{true};
    QTest::newRow("question, No") << ZoneSeven(400, zoneFour) << c2 << false << false << QList<bool>{false};
    const ConversionSettings grid = Settings(k42Zone7Position, kWgs84Position, Layout::NameXYH, Layout::NameXYH);
    const auto unreadable = [](int i) {
        return QByteArray("P") + QByteArray::number(i) + " 6181234.567 " + (i == 250 ? "74-12345" : "7412345.678") + " 1";
    };
    QTest::newRow("stop") << ZoneSeven(400, unreadable) << grid << false << false << QList<bool>{};

    // Windows-1251 out, and a name it cannot hold half-way.
    const auto names = [](int i) {
        return (i == 222 ? QByteArray("\xC4\x9C") : QByteArray("\xD0\x96")) + QByteArray::number(i) + " 6181234.567 7412345.678 1";
    };
    // Names of two, three and four bytes in UTF-8, in a file that is UTF-8
    // throughout only at its end.
    const auto wide = [](int i) {
        static const QByteArray starts[] = {"\xD0\x96", "\xC4\x9C", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
        return starts[i % 4] + QByteArray::number(i) + " 6181234.567 7412345.678 1";
    };
    QTest::newRow("UTF-8 names") << ZoneSeven(300, wide) << grid << false << false << QList<bool>{};
    QTest::newRow("Windows-1251, unencodable") << ZoneSeven(300, names) << grid << false << true << QList<bool>{};
    QTest::newRow("empty file") << QByteArray() << grid << false << false << QList<bool>{};

    // Files of points: a header from the run, records joined across pieces
    // (GeoJSON's commas between them), the footer after a stop too.
    for (const PointFileFormat format : {PointFileFormat::Gpx, PointFileFormat::Kml, PointFileFormat::GeoJson,
                                         PointFileFormat::Csv}) {
        ConversionSettings file = grid;
        file.writers = PointWriters(format);
        const QByteArray name = FormatName(format).toUtf8();
        QTest::newRow(name + ", names of every width") << ZoneSeven(300, wide) << file << false << false << QList<bool>{};
        QTest::newRow(name + ", stop") << ZoneSeven(400, unreadable) << file << true << false << QList<bool>{};
        // Blank lines between the points, and runs of them longer than a piece.
        const auto sparse = [](int i) { return i % 50 < 40 ? QByteArray() : "P" + QByteArray::number(i) + " 6181234.567 7412345.678 1"; };
        QTest::newRow(name + ", few points") << ZoneSeven(400, sparse) << file << false << false << QList<bool>{};
        QTest::newRow(name + ", empty file") << QByteArray() << file << false << false << QList<bool>{};
    }
    ConversionSettings gridCsv = Settings(k42Zone7Position, k63C2Position, Layout::NameXYH, Layout::XY);
    gridCsv.writers = PointWriters(PointFileFormat::Csv);
    QTest::newRow("CSV of a grid target, question") << ZoneSeven(400, zoneFour) << gridCsv << false << false
                                                    << QList<bool>{true};
}

void TestStream::streamGivesWhatOneRunGives()
{
    QFETCH(QByteArray, file);
    QFETCH(ConversionSettings, settings);
    QFETCH(bool, crlf);
    QFETCH(bool, cp1251);
    QFETCH(QList<bool>, answers);
    StreamSettings stream;
    stream.crlf = crlf;
    stream.cp1251 = cp1251;
    const RunOutput expected = WholeFile(file, settings, stream, answers);
    QVERIFY(!expected.bytes.isEmpty() || file.isEmpty() || expected.stop);


    // Batches of a few lines and of many, pieces of a line or two and more,
    // reads of a byte and of a block.
    for (const int threads : {1, 3, 8}) {
        for (const qsizetype batch : {qsizetype(97), qsizetype(4096), qsizetype(1) << 21}) {
            stream.threads = threads;
            stream.batchChars = batch;
            stream.pieceChars = 40;
            const RunOutput actual = Streamed(file, settings, stream, answers, {1, 13, 200, 4096});
            const QByteArray where = QByteArray::number(threads) + " threads, batches of " + QByteArray::number(batch);
            QVERIFY2(actual.bytes == expected.bytes, where.constData());
            QCOMPARE(actual.points, expected.points);
            QCOMPARE(actual.stop.has_value(), expected.stop.has_value());
            if (expected.stop) {
                QCOMPARE(actual.stop->line, expected.stop->line);
                QCOMPARE(actual.stop->reason, expected.stop->reason);
            }
            QCOMPARE(actual.unencodable.has_value(), expected.unencodable.has_value());
            if (expected.unencodable) {
                QCOMPARE(actual.unencodable->outputLine, expected.unencodable->outputLine);
                QCOMPARE(actual.unencodable->character, expected.unencodable->character);
            }
            QCOMPARE(actual.questions, expected.questions);
            QCOMPARE(actual.warnings, expected.warnings);
        }
    }
}

QTEST_GUILESS_MAIN(TestStream)
#include "tst_stream.moc"
