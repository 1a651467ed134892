// One reader of an input of any format for the window's Open and the
// command line: what it detects, the bytes or point lines it gives as a
// stream and for a pane, and what a failed read does.

#include "formats/point_source.h"
#include "text/numbers.h"

#include "point_file_reads.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvadrel;

namespace {

// Bytes given at most `piece` a read; from byte `failAt` on, each read fails.
class FakeInput final : public ByteInput
{
public:
    FakeInput(QByteArray bytes, qint64 piece, qint64 failAt = -1)
        : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt)
    {
    }

    qint64 read(char *data, qint64 size) override
    {
        ++reads;
        if (failAt_ >= 0 && at_ >= failAt_)
            return -1;
        qint64 n = std::min({size, piece_, qint64(bytes_.size()) - at_});
        if (failAt_ >= 0)
            n = std::min(n, failAt_ - at_);
        std::memcpy(data, bytes_.constData() + at_, std::size_t(n));
        at_ += n;
        return n;
    }
    QString errorString() const override { return QStringLiteral("disk on fire"); }

    int reads = 0;

private:
    QByteArray bytes_;
    qint64 piece_;
    qint64 failAt_;
    qint64 at_ = 0;
};

// Everything read() gives, in reads of `size` bytes; empty with `failed` set
// at -1.
QByteArray ReadAll(PointSource &source, qint64 size, bool &failed)
{
    QByteArray all;
    QByteArray block(size, Qt::Uninitialized);
    failed = false;
    for (;;) {
        const qint64 n = source.read(block.data(), block.size());
        if (n < 0) {
            failed = true;
            return all;
        }
        if (n == 0)
            return all;
        all.append(block.constData(), n);
    }
}

const QByteArray kGpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                        "<wpt lat=\"55.75\" lon=\"37.5\"><ele>150.5</ele><name>Красная площадь</name></wpt>\n"
                        "<wpt lat=\"-1\" lon=\"2\"/>\n<wpt lat=\"3\" lon=\"4\"><name>C</name></wpt>\n</gpx>\n";
const QByteArray kKml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
                        "<Placemark><name>A</name><Point><coordinates>37.5,55.75,10</coordinates></Point></Placemark>\n"
                        "<Placemark><Point><coordinates>2,-1</coordinates></Point></Placemark>\n"
                        "</Document></kml>\n";
const QByteArray kGeoJson = "{\"type\":\"FeatureCollection\",\"features\":[\n"
                            "{\"type\":\"Feature\",\"properties\":{\"name\":\"A\"},"
                            "\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.5,55.75]}},\n"
                            "{\"type\":\"Feature\",\"properties\":{},"
                            "\"geometry\":{\"type\":\"Point\",\"coordinates\":[2,-1,7]}}\n]}\n";
const QByteArray kCsv = "name,lat,lon,ele\nA,55.75,37.5,150\nB,-1,2,\n\"C D\",3,4,5\n";
const QByteArray kList = "P1 6181234.567 7412345.678 150\r\nP2 6181000 7412000 0\nP3 1 2 3\rP4 5 6 7";

} // namespace

class TestPointSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stream_data();
    void stream();
    void pane_data();
    void pane();
    void truncatedPane_data();
    void truncatedPane();
    void readFailure_data();
    void readFailure();
    void faultOfTheFile();
    void fileInput();
};

void TestPointSource::stream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("piece");
    QTest::addColumn<QChar>("decimal");
    const struct
    {
        const char *name;
        QByteArray bytes;
        PointFileFormat format;
    } files[] = {{"gpx", kGpx, PointFileFormat::Gpx},
                 {"kml", kKml, PointFileFormat::Kml},
                 {"geojson", kGeoJson, PointFileFormat::GeoJson},
                 {"csv", kCsv, PointFileFormat::Csv},
                 {"list", kList, PointFileFormat::Text}};
    for (const auto &f : files) {
        for (const qint64 piece : {qint64(1), qint64(7), qint64(64 * 1024)}) {
            for (const QChar decimal : {kPoint, kComma}) {
                QTest::addRow("%s, %lld a read, decimal %c", f.name, piece, char(decimal.unicode()))
                    << f.bytes << int(f.format) << piece << decimal;
            }
        }
    }
}

// Detected from the head, then the same lines as PointFileReader fed in
// blocks gives, as UTF-8; a list as its bytes.
void TestPointSource::stream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(qint64, piece);
    QFETCH(QChar, decimal);
    FakeInput input(bytes, piece);
    PointSource source(input, 16, decimal);
    QVERIFY(source.readHead());
    QCOMPARE(int(source.detected()), format);
    source.start(source.detected());
    bool failed = true;
    const QByteArray got = ReadAll(source, 5, failed);
    QVERIFY(!failed);
    if (PointFileFormat(format) == PointFileFormat::Text) {
        QVERIFY(!source.reader());
        QCOMPARE(got, bytes);
        return;
    }
    const Read expected = ReadFile(PointFileFormat(format), bytes, 16, decimal);
    QVERIFY2(!expected.error, qPrintable(ErrorText(expected.error)));
    QVERIFY(expected.points > 0);
    QCOMPARE(QString::fromUtf8(got), expected.lines);
    QVERIFY(source.reader());
    QCOMPARE(source.reader()->points(), expected.points);
}

void TestPointSource::pane_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("piece");
    QTest::newRow("gpx") << kGpx << int(PointFileFormat::Gpx) << qint64(64 * 1024);
    QTest::newRow("kml, 3 bytes a read") << kKml << int(PointFileFormat::Kml) << qint64(3);
    QTest::newRow("geojson") << kGeoJson << int(PointFileFormat::GeoJson) << qint64(64 * 1024);
    QTest::newRow("csv, 1 byte a read") << kCsv << int(PointFileFormat::Csv) << qint64(1);
    QTest::newRow("list") << kList << int(PointFileFormat::Text) << qint64(64 * 1024);
    QTest::newRow("list, 2 bytes a read") << kList << int(PointFileFormat::Text) << qint64(2);
}

// A pane large enough: the whole list's bytes, or every point line.
void TestPointSource::pane()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(qint64, piece);
    constexpr qint64 kCapacity = 1000;
    FakeInput input(bytes, piece);
    PointSource source(input, 4, kPoint);
    QVERIFY(source.readHeadAtOnce(kCapacity + 1));
    QCOMPARE(int(source.detected()), format);
    const PaneRead read = source.readForPane(source.detected(), kCapacity);
    QVERIFY(!read.readFailed);
    QVERIFY(!read.error);
    QVERIFY(!read.tooLarge);
    if (PointFileFormat(format) == PointFileFormat::Text) {
        QCOMPARE(read.list, bytes);
        QVERIFY(read.lines.isEmpty());
        return;
    }
    const Read expected = ReadFile(PointFileFormat(format), bytes, 4);
    QCOMPARE(read.lines, expected.lines);
    QCOMPARE(read.points, expected.points);
    QVERIFY(read.list.isEmpty());
}

void TestPointSource::truncatedPane_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<qint64>("points");
    // The list is cut after the last line end (LF or CR) the capacity holds.
    QTest::newRow("list cut after LF") << kList << qint64(60) << int(PointFileFormat::Text) << kList.first(53) << QString() << qint64(0);
    QTest::newRow("list cut after CR") << kList << qint64(62) << int(PointFileFormat::Text) << kList.first(62) << QString() << qint64(0);
    QTest::newRow("list of one long line") << QByteArray(50, 'a') << qint64(20) << int(PointFileFormat::Text) << QByteArray() << QString()
                                           << qint64(0);
    // Point lines are cut after the last CR LF that fits; the points read
    // until the pane is full all count.
    const QString csvLines = ReadFile(PointFileFormat::Csv, kCsv).lines;
    const qsizetype second = csvLines.indexOf(u"\r\n", csvLines.indexOf(u"\r\n") + 2) + 2;
    QTest::newRow("csv cut after its second point") << kCsv << qint64(second + 3) << int(PointFileFormat::Csv) << QByteArray()
                                                    << csvLines.first(second) << qint64(3);
    QTest::newRow("csv cut before its first point") << kCsv << qint64(5) << int(PointFileFormat::Csv) << QByteArray() << QString() << qint64(1);
}

void TestPointSource::truncatedPane()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, capacity);
    QFETCH(int, format);
    QFETCH(QByteArray, list);
    QFETCH(QString, lines);
    QFETCH(qint64, points);
    FakeInput input(bytes, 1);
    PointSource source(input, 8, kPoint);
    QVERIFY(source.readHeadAtOnce(capacity + 1));
    // A head shorter than the CSV's header line is judged a list: told.
    const PaneRead read = source.readForPane(PointFileFormat(format), capacity);
    QVERIFY(!read.readFailed);
    QVERIFY(!read.error);
    QVERIFY(read.tooLarge);
    QCOMPARE(read.list, list);
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.points, points);
}

void TestPointSource::readFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("failAt");
    QTest::newRow("gpx") << kGpx << qint64(100);
    QTest::newRow("csv") << kCsv << qint64(30);
    QTest::newRow("list") << kList << qint64(40);
}

// A read that fails: in the head, readHead says so; later, read() gives -1
// after what came before, and a pane gets nothing.
void TestPointSource::readFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, failAt);
    {
        FakeInput input(bytes, 64, 0);
        PointSource source(input, 64, kPoint);
        QVERIFY(!source.readHead());
        QCOMPARE(source.errorString(), QStringLiteral("disk on fire"));
    }
    {
        FakeInput input(bytes, 64, 0);
        PointSource source(input, 64, kPoint);
        QVERIFY(!source.readHeadAtOnce(1000));
    }
    {
        FakeInput input(bytes, 64, failAt);
        PointSource source(input, 8, kPoint);
        QVERIFY(source.readHead());
        source.start(source.detected());
        bool failed = false;
        ReadAll(source, 3, failed);
        QVERIFY(failed);
    }
    {
        FakeInput input(bytes, 4, failAt);
        PointSource source(input, 4, kPoint);
        // The head is what the pane holds, a part of the file.
        QVERIFY(source.readHeadAtOnce(failAt / 2));
        const PaneRead read = source.readForPane(source.detected(), failAt / 2 - 1);
        if (source.detected() == PointFileFormat::Text) {
            QVERIFY(!read.readFailed); // the head holds more than the pane
            QVERIFY(read.tooLarge);
        } else {
            QVERIFY(read.readFailed);
            QVERIFY(read.lines.isEmpty());
        }
    }
}

// A file of points with a fault: the stream gives the points before it and
// ends; the pane gets the fault and no lines.
void TestPointSource::faultOfTheFile()
{
    const QByteArray bytes = "lat,lon\n1,2\n3,4\n5,x\n7,8\n";
    {
        FakeInput input(bytes, 1);
        PointSource source(input, 4, kPoint);
        QVERIFY(source.readHead());
        source.start(PointFileFormat::Csv);
        bool failed = true;
        QCOMPARE(ReadAll(source, 100, failed), QByteArray("1;1;2;0\r\n2;3;4;0\r\n"));
        QVERIFY(!failed);
        QVERIFY(source.reader()->error());
        QCOMPARE(source.reader()->error()->line, 4);
    }
    {
        FakeInput input(bytes, 1);
        PointSource source(input, 4, kPoint);
        QVERIFY(source.readHeadAtOnce(1000));
        const PaneRead read = source.readForPane(PointFileFormat::Csv, 1000);
        QVERIFY(!read.readFailed);
        QVERIFY(read.error);
        QCOMPARE(read.error->line, 4);
        QVERIFY(read.lines.isEmpty());
    }
    {
        // Told the format, a list is read as that format.
        FakeInput input(kList, 64);
        PointSource source(input, 64, kPoint);
        QVERIFY(source.readHead());
        source.start(PointFileFormat::Csv);
        bool failed = true;
        QCOMPARE(ReadAll(source, 100, failed), QByteArray());
        QCOMPARE(source.reader()->error()->line, 1);
    }
}

// A file on disk read through FileInput, as the window opens it.
void TestPointSource::fileInput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("points.gpx")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kGpx);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    FileInput input(file);
    PointSource source(input, 16, kComma);
    QVERIFY(source.readHeadAtOnce(1000));
    QCOMPARE(source.detected(), PointFileFormat::Gpx);
    const PaneRead read = source.readForPane(source.detected(), 999);
    QCOMPARE(read.lines, ReadFile(PointFileFormat::Gpx, kGpx, 0, kComma).lines);
    QCOMPARE(read.points, 3);
    QVERIFY(!read.grid);
    // A file that opens but cannot be read: a process's memory at 0.
    QFile unreadable(QStringLiteral("/proc/self/mem"));
    if (!unreadable.open(QIODevice::ReadOnly))
        QSKIP("no file here that opens and cannot be read");
    FileInput unreadableInput(unreadable);
    PointSource fromUnreadable(unreadableInput, 16, kPoint);
    QVERIFY(!fromUnreadable.readHeadAtOnce(1000));
    QCOMPARE(fromUnreadable.errorString(), unreadable.errorString());
    QVERIFY(!fromUnreadable.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestPointSource)
#include "tst_point_source.moc"
