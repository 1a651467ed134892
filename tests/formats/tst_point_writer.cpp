// What a conversion asks of the writer of its points, in order, and that the
// list and the formats give through it what they wrote before it was one.

#include "engine/conversion.h"
#include "engine/point_writer.h"
#include "engine/writers.h"
#include "formats/point_writers.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

namespace {

// Writes nothing but what it was asked, into a log its factory shares.
class FakeWriter final : public PointWriter
{
public:
    FakeWriter(QStringList &log, WriterProblem problem) : log_(log), problem_(std::move(problem)) {}

    WriterProblem problem() const override { return problem_; }
    void header(TextBuffer &out) override
    {
        log_.append(QStringLiteral("header"));
        out += u"H";
    }
    QString point(TextBuffer &out, const WrittenPoint &p) override
    {
        log_.append(QStringLiteral("point %1 %2 %3 %4 %5")
                        .arg(p.number)
                        .arg(p.name.toString())
                        .arg(p.x, 0, 'f', 4)
                        .arg(p.y, 0, 'f', 4)
                        .arg(p.height, 0, 'f', 1));
        out += u"P";
        return p.name == u"stop" ? QStringLiteral("stopped by the writer") : QString();
    }
    void footer(TextBuffer &out) override
    {
        log_.append(QStringLiteral("footer"));
        out += u"F";
    }
    WriterCarry carry(const WriterCarry &started) const override { return started.value_or(0) + 1; }

private:
    QStringList &log_;
    WriterProblem problem_;
};

class FakeWriters final : public PointWriterFactory
{
public:
    explicit FakeWriters(WriterProblem problem = {}) : problem_(std::move(problem)) {}

    std::unique_ptr<PointWriter> make(const ConversionSettings &, const CoordSystem &) const override
    {
        log.append(QStringLiteral("make"));
        return std::make_unique<FakeWriter>(log, problem_);
    }

    mutable QStringList log;

private:
    WriterProblem problem_;
};

ConversionSettings ToKrassovsky()
{
    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.target = kKrassovskyPosition;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn::PackedDms;
    return s;
}

ConversionResult Convert(QStringView input, const ConversionSettings &settings)
{
    ScriptedPrompter prompter(QList<bool>{});
    return RunConversion(input, settings, prompter);
}

} // namespace

Q_DECLARE_METATYPE(kvadrel::ConversionSettings)

class TestPointWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callsInOrder();
    void stopByTheWriter();
    void problemOrder_data();
    void problemOrder();
    void listThroughTheInterface();
    void sameBytesAsTheDefault_data();
    void sameBytesAsTheDefault();
    void whatTheSettingsName();
};

void TestPointWriter::callsInOrder()
{
    // The points in the target's own numbers (packed DMS here), numbered
    // across the run; no line ends of the run's own, since the fake keeps no lines.
    ConversionSettings s = ToKrassovsky();
    const auto writers = std::make_shared<FakeWriters>();
    s.writers = writers;
    s.carry = 41;
    const ConversionResult r = Convert(u"A 55.3 37.3 150\r\n\r\nB 56.1530 38.0 151.5", s);
    QVERIFY(!r.stop);
    QCOMPARE(r.output, "HPPF");
    QCOMPARE(writers->log, (QStringList{"make", "header", "point 0 A 55.3000 37.3000 150.0",
                                        "point 1 B 56.1530 38.0000 151.5", "footer"}));
    QCOMPARE(r.carry, WriterCarry(42));
}

void TestPointWriter::stopByTheWriter()
{
    // What the writer wrote stays, the point is not counted, the file is closed.
    ConversionSettings s = ToKrassovsky();
    const auto writers = std::make_shared<FakeWriters>();
    s.writers = writers;
    const ConversionResult r = Convert(u"A 55.3 37.3 150\r\nstop 55.3 37.3 150\r\nC 55.3 37.3 150", s);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QCOMPARE(r.stop->reason, "stopped by the writer");
    QCOMPARE(r.points, 1);
    QCOMPARE(r.output, "HPPF");
}

void TestPointWriter::problemOrder_data()
{
    QTest::addColumn<bool>("beforeInput");
    QTest::addColumn<QString>("reason");
    QTest::newRow("before the input's") << true << "the writer's";
    QTest::newRow("after the input's") << false << "у геоцентрических координат";
}

void TestPointWriter::problemOrder()
{
    // A geocentric source without Z and a writer that cannot write: which
    // reason the run gives, and that nothing is written, no header either.
    QFETCH(bool, beforeInput);
    QFETCH(QString, reason);
    ConversionSettings s = ToKrassovsky();
    s.source = FindSystem(u"XYZ(WGS-84)", {}).value_or(-1);
    s.layoutIn = Layout::XY;
    const auto writers = std::make_shared<FakeWriters>(WriterProblem{QStringLiteral("the writer's"), beforeInput});
    s.writers = writers;
    const ConversionResult r = Convert(u"1 2", s);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 1);
    QVERIFY2(r.stop->reason.startsWith(reason), qPrintable(r.stop->reason));
    QCOMPARE(r.output, QString());
    QCOMPARE(writers->log, QStringList{"make"});
}

void TestPointWriter::listThroughTheInterface()
{
    // The list writer's record is AppendListPoint's, then the empty lines asked.
    ConversionSettings s = ToKrassovsky();
    s.extraLines = 2.0;
    s.decimal = kComma;
    const CoordSystem target = SystemAt(kKrassovskyPosition, s.users);
    const std::unique_ptr<PointWriter> writer = MakeListWriter(s, target);
    QVERIFY(writer->keepsLines());
    QCOMPARE(writer->problem().reason, QString());
    TextBuffer out;
    writer->header(out);
    QCOMPARE(writer->point(out, {0, u"A", 55.3, 37.3, 150}), QString());
    writer->footer(out);
    TextBuffer expected;
    AppendListPoint(expected, u"A", 55.3, 37.3, 150.0, target,
                    {true, s.xyOut, s.anglesOut, s.decimal});
    expected += u"\r\n\r\n";
    QCOMPARE(out.view(), expected.view());
    QCOMPARE(writer->carry(7), WriterCarry(7));

    // A count that is no number: the point written, then the reason.
    s.extraLines = ExtraLinesCount(u"x", kPoint);
    const std::unique_ptr<PointWriter> refusing = MakeListWriter(s, target);
    TextBuffer stopped;
    QCOMPARE(refusing->point(stopped, {0, u"A", 55.3, 37.3, 150}), s.extraLines.error());
    QVERIFY(stopped.view().startsWith(u"A\t"));
}

void TestPointWriter::sameBytesAsTheDefault_data()
{
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("expected");
    // The list's bytes from before it was written through the interface.
    ConversionSettings grid;
    grid.source = k42Zone7Position;
    grid.target = k63C2Position;
    grid.layoutIn = Layout::NameXYH;
    grid.layoutOut = Layout::NameXYH;
    grid.decimal = kComma;
    grid.xyOut = XYNotation::Short;
    QTest::newRow("grid, comma") << grid
                                 << "P1\t211605,661\t855254,044 \t150,000 \r\n"
                                    "\r\n"
                                    "P2\t212757,124\t856085,788 \t151,500 ";
    ConversionSettings extra = grid;
    extra.layoutOut = Layout::XY;
    extra.extraLines = 1.0;
    extra.decimal = kPoint;
    QTest::newRow("no heights, an empty line after each")
        << extra << "211605.661\t855254.044 \r\n\r\n\r\n212757.124\t856085.788 \r\n";
}

void TestPointWriter::sameBytesAsTheDefault()
{
    // The list with no writers named, and the Text format's writers: the same bytes.
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, expected);
    constexpr QStringView kTwoPoints = u"P1 6181234.567 7412345.678 150\r\n\r\nP2 6182234.567 7413345.678 151.5";
    QCOMPARE(Convert(kTwoPoints, settings).output, expected);
    settings.writers = PointWriters(PointFileFormat::Text);
    QCOMPARE(Convert(kTwoPoints, settings).output, expected);
}

void TestPointWriter::whatTheSettingsName()
{
    ConversionSettings s;
    QCOMPARE(FormatOf(s), PointFileFormat::Text);
    QCOMPARE(WaypointsOf(s).placement, WaypointSettings{}.placement);
    QCOMPARE(RecordSeparator(s), QStringView());
    WaypointSettings waypoints;
    waypoints.fontSize = QStringLiteral(" 12");
    for (const PointFileFormat format : {PointFileFormat::Text, PointFileFormat::Gpx, PointFileFormat::Kml,
                                         PointFileFormat::GeoJson, PointFileFormat::Csv}) {
        s.writers = PointWriters(format, waypoints);
        QCOMPARE(FormatOf(s), format);
        QCOMPARE(WaypointsOf(s).fontSize, " 12");
        // Only GeoJSON's records are joined by a separator of their own.
        QCOMPARE(RecordSeparator(s), format == PointFileFormat::GeoJson ? QStringView(u",") : QStringView());
    }
    // A factory of another kind names no format.
    s.writers = std::make_shared<FakeWriters>();
    QCOMPARE(FormatOf(s), PointFileFormat::Text);
}

QTEST_GUILESS_MAIN(TestPointWriter)
#include "tst_point_writer.moc"
