// The help page's section on the systems of today, read as the help window
// shows it, against the program it describes and against PROJ: every system
// the program knows is named there with its EPSG code, the GOST 32453-2017
// sets shown are the ones the program computes with, and the worked example
// shows what the program writes and what PROJ gives for the same steps.

#include "engine/chain.h"
#include "engine/conversion.h"
#include "engine/coord_system.h"
#include "geodesy/angles.h"
#include "scripted_prompter.h"

#include "proj_pipeline.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <cmath>
#include <map>
#include <random>

using namespace kvadrel;

namespace {

const QString kHeading = QStringLiteral("Системы координат сегодня");

constexpr double kMetresPerRadian = 6371000; // the Earth's radius, to turn angles into distances
constexpr double kMillimetre = 0.001;          // metres: how far the program may be from PROJ


// The text of a piece of the page, one line a paragraph, table cell line or
// line of a <pre> block.
QString Lines(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// A number as the page writes it: "−0,00230", "+0,014", "23,557".
double PageNumber(QString text)
{
    text.replace(u'−', u'-').replace(u',', u'.');
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
}

// Metres written as the page writes them: "6 099 958,7609".
QString PageMetres(double value, int decimals)
{
    QString digits = QString::number(value, 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    for (qsizetype i = point - 3; i > (digits.startsWith(u'-') ? 1 : 0); i -= 3)
        digits.insert(i, u' ');
    return digits.replace(u'.', u',');
}

// Degrees as DMS with six decimals of seconds: 55°01'28.248339.
QString Dms6(double degrees)
{
    const qint64 micro = std::llround(degrees * geodesy::kSecondsPerDegree * 1e6);
    const qint64 seconds = micro / 1000000;
    return QStringLiteral("%1°%2'%3.%4")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(micro % 1000000, 6, 10, QChar(u'0'));
}

int SystemNamed(const QString &name)
{
    const std::optional<int> position = FindSystem(name, {});
    return position ? *position : -1;
}

// The pipeline from a system's latitude and longitude (radians) and height
// to geocentric X, Y, Z.
QByteArray Cartesian(const QString &system)
{
    static const std::map<QString, QByteArray> ellipsoids{
        {QStringLiteral("BLH(Kras)"), "+ellps=krass"},
        {QStringLiteral("BLH(СК-95)"), "+ellps=krass"},
        {QStringLiteral("BLH(ГСК-2011)"), "+a=6378136.5 +rf=298.2564151"},
        {QStringLiteral("BLH(ПЗ-90.11)"), "+a=6378136 +rf=298.25784"},
        {QStringLiteral("WGS-84"), "+ellps=WGS84"},
    };
    return "+proj=cart " + ellipsoids.at(system);
}

} // namespace

class TestHelpPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sectionIsReached();
    void everySystemWithItsCode();
    void asciiNames();
    void gostSets_data();
    void gostSets();
    void workedExample_data();
    void workedExample();

private:
    // The section as text, its lines simplified.
    QStringList sectionLines() const;
    // The table of the section whose first header cell is `header`: its cells'
    // texts, row by row.
    QList<QStringList> sectionTable(const QString &header) const;
    QString sectionText() const { return sectionLines().join(u'\n'); }

    QTextBrowser *browser = nullptr;
};

void TestHelpPage::init()
{
    browser = new QTextBrowser;
    browser->resize(800, 600);
    browser->setSource(QUrl::fromLocalFile(QStringLiteral(KVADREL_HELP_PAGE)));
}

void TestHelpPage::cleanup()
{
    delete browser;
    browser = nullptr;
}

QStringList TestHelpPage::sectionLines() const
{
    QStringList lines;
    bool inSection = false;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2) {
            if (inSection)
                break;
            inSection = block.text().trimmed() == kHeading;
            continue;
        }
        if (inSection) {
            for (const QString &line : Lines(block.text()).split(u'\n'))
                lines << line.simplified();
        }
    }
    return lines;
}

QList<QStringList> TestHelpPage::sectionTable(const QString &header) const
{
    bool inSection = false;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2) {
            if (inSection)
                break;
            inSection = block.text().trimmed() == kHeading;
            continue;
        }
        QTextTable *table = QTextCursor(block).currentTable();
        if (!inSection || !table || table->cellAt(0, 0).firstCursorPosition().block().text().trimmed() != header)
            continue;
        QList<QStringList> rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << Lines(cursor.selection().toPlainText()).simplified();
            }
            rows << cells;
        }
        return rows;
    }
    return {};
}

// The section is a heading of the page's other sections' level, and the page's
// links to it open the window at it.
void TestHelpPage::sectionIsReached()
{
    QVERIFY2(!sectionLines().isEmpty(), "no section of level 2 named «Системы координат сегодня»");
    int links = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() == QLatin1String("#Today"))
                ++links;
        }
    }
    QVERIFY2(links >= 2, qPrintable(QStringLiteral("%1 links to #Today").arg(links)));

    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    QUrl url = QUrl::fromLocalFile(QStringLiteral(KVADREL_HELP_PAGE));
    url.setFragment(QStringLiteral("Today"));
    browser->setSource(url);
    QCoreApplication::processEvents();
    QTextBlock heading = browser->document()->begin();
    while (heading.isValid() && !(heading.blockFormat().headingLevel() == 2 && heading.text().trimmed() == kHeading))
        heading = heading.next();
    QVERIFY(heading.isValid());
    const QRectF place = browser->document()->documentLayout()->blockBoundingRect(heading);
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    QVERIFY2(std::abs(browser->verticalScrollBar()->value() - place.top()) <= place.height(),
             qPrintable(QStringLiteral("scrolled to %1, the heading at %2")
                            .arg(browser->verticalScrollBar()->value()).arg(place.top())));
}

// Each row of the systems' table names systems, one by one or as a range of
// zones ("42(zone2)" — "42(zone32)") or of list items, and gives their codes in
// the same order (EPSG:28402–28432), or "нет". Every system the program knows
// is there once with its code, and every system there is one it knows.
void TestHelpPage::everySystemWithItsCode()
{
    const QList<QStringList> rows = sectionTable(QStringLiteral("Система в списках"));
    QVERIFY2(rows.size() > 1, "no table of systems");
    static const QRegularExpression nameRange(QStringLiteral(R"re("([^"]+)"(?:\s*—\s*"([^"]+)")?)re"));
    static const QRegularExpression codeRange(QStringLiteral(R"(EPSG:(\d+)(?:–(\d+))?)"));
    static const QRegularExpression zoned(QStringLiteral(R"(^(.*)\(zone(\d+)\)$)"));

    std::map<int, int> codes; // list position to the code the page gives
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        QList<QList<int>> groups; // positions named, by range
        for (auto m = nameRange.globalMatch(row[0]); m.hasNext();) {
            const QRegularExpressionMatch name = m.next();
            const QString first = name.captured(1);
            const QString last = name.captured(2).isEmpty() ? first : name.captured(2);
            QList<int> positions;
            const QRegularExpressionMatch zoneA = zoned.match(first);
            const QRegularExpressionMatch zoneB = zoned.match(last);
            if (first != last && zoneA.hasMatch() && zoneB.hasMatch()) {
                QCOMPARE(zoneA.captured(1), zoneB.captured(1));
                for (int zone = zoneA.captured(2).toInt(); zone <= zoneB.captured(2).toInt(); ++zone)
                    positions << SystemNamed(QStringLiteral("%1(zone%2)").arg(zoneA.captured(1)).arg(zone));
            } else {
                // A range of list items takes those between whose names begin
                // as both ends' do: "63 (C2)" — "63 (P3)" leaves out "M64".
                qsizetype common = 0;
                while (common < std::min(first.size(), last.size()) && first[common] == last[common])
                    ++common;
                const int lastPosition = SystemNamed(last);
                for (int p = SystemNamed(first); p >= 0 && p <= lastPosition; ++p) {
                    if (first == last || SystemItemText(p, {}).trimmed().startsWith(first.left(common)))
                        positions << p;
                }
                if (lastPosition < 0)
                    positions << -1;
            }
            QVERIFY2(!positions.isEmpty() && !positions.contains(-1),
                     qPrintable(QStringLiteral("«%1» names a system the program does not know").arg(name.captured(0))));
            groups << positions;
        }
        QList<QList<int>> codeGroups;
        for (auto m = codeRange.globalMatch(row[1]); m.hasNext();) {
            const QRegularExpressionMatch code = m.next();
            const int first = code.captured(1).toInt();
            const int last = code.captured(2).isEmpty() ? first : code.captured(2).toInt();
            QList<int> group;
            for (int c = first; c <= last; ++c)
                group << c;
            codeGroups << group;
        }
        if (codeGroups.isEmpty()) {
            QCOMPARE(row[1], QStringLiteral("нет"));
            for (const QList<int> &group : groups)
                codeGroups << QList<int>(group.size(), 0);
        }
        QCOMPARE(codeGroups.size(), groups.size());
        for (qsizetype g = 0; g < groups.size(); ++g) {
            QCOMPARE(codeGroups[g].size(), groups[g].size());
            for (qsizetype i = 0; i < groups[g].size(); ++i) {
                QVERIFY2(codes.emplace(groups[g][i], codeGroups[g][i]).second,
                         qPrintable(SystemItemText(groups[g][i], {}) + " twice"));
            }
        }
    }

    for (const KnownSystem &system : AllSystems({})) {
        const auto found = codes.find(system.position);
        QVERIFY2(found != codes.end(), qPrintable("the page does not name " + system.name));
        QVERIFY2(found->second == system.epsg,
                 qPrintable(QStringLiteral("%1: EPSG:%2 on the page, EPSG:%3 in the program")
                                .arg(system.name).arg(found->second).arg(system.epsg)));
    }
    QCOMPARE(codes.size(), size_t(AllSystems({}).size()));
}

// The command line's ASCII name of every system whose name is Cyrillic is
// shown, for a zone family by one of its zones.
void TestHelpPage::asciiNames()
{
    const QString text = sectionText();
    static const QRegularExpression zoned(QStringLiteral(R"(^(.*\(zone)\d+\)$)"));
    for (const KnownSystem &system : AllSystems({})) {
        if (system.ascii == system.name)
            continue;
        const QRegularExpressionMatch zone = zoned.match(system.ascii);
        const QString shown = zone.hasMatch() ? zone.captured(1) : system.ascii;
        QVERIFY2(text.contains(shown), qPrintable(system.name + ": no " + shown));
    }
    QVERIFY(text.contains(QStringLiteral("--from EPSG:28414")));
}

void TestHelpPage::gostSets_data()
{
    QTest::addColumn<QString>("row");    // the first cell of the row of the GOST table
    QTest::addColumn<QString>("source"); // the latitude and longitude of the two datums
    QTest::addColumn<QString>("target");

    QTest::newRow("SK-42") << "СК-42 → ПЗ-90.11" << "BLH(Kras)" << "BLH(ПЗ-90.11)";
    QTest::newRow("SK-95") << "СК-95 → ПЗ-90.11" << "BLH(СК-95)" << "BLH(ПЗ-90.11)";
    QTest::newRow("GSK-2011") << "ГСК-2011 → ПЗ-90.11" << "BLH(ГСК-2011)" << "BLH(ПЗ-90.11)";
    QTest::newRow("PZ-90.11") << "ПЗ-90.11 → WGS-84" << "BLH(ПЗ-90.11)" << "WGS-84";
}

// The seven numbers the page gives for a set, put into PROJ's Helmert
// transformation, move random points of Russia as the program moves them
// between the latitudes and longitudes of the two datums.
void TestHelpPage::gostSets()
{
    QFETCH(QString, row);
    QFETCH(QString, source);
    QFETCH(QString, target);

    QStringList numbers;
    for (const QStringList &cells : sectionTable(QStringLiteral("Переход"))) {
        if (cells[0] == row)
            numbers = (cells[1] + u';' + cells[2] + u';' + cells[3]).split(u';');
    }
    QCOMPARE(numbers.size(), 7);
    double n[7];
    for (int i = 0; i < 7; ++i) {
        n[i] = PageNumber(numbers[i].trimmed());
        QVERIFY2(std::isfinite(n[i]), qPrintable(numbers[i]));
    }
    const QByteArray helmert = QStringLiteral("+proj=helmert +x=%1 +y=%2 +z=%3 +rx=%4 +ry=%5 +rz=%6 +s=%7 "
                                              "+convention=coordinate_frame")
                                   .arg(n[0], 0, 'g', 17).arg(n[1], 0, 'g', 17).arg(n[2], 0, 'g', 17)
                                   .arg(n[3], 0, 'g', 17).arg(n[4], 0, 'g', 17).arg(n[5], 0, 'g', 17)
                                   .arg(n[6], 0, 'g', 17).toLatin1();
    const Proj proj("+proj=pipeline +step " + Cartesian(source) + " +step " + helmert + " +step +inv "
                    + Cartesian(target));
    QVERIFY(proj.ok());

    const int from = SystemNamed(source);
    const int to = SystemNamed(target);
    QVERIFY(from >= 0 && to >= 0);
    const ChainSystems systems = ChainBetween(from, to, {}, true, geodesy::kKrassovskyToWgs);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lat(42, 78);
    std::uniform_real_distribution<double> lon(20, 180);
    std::uniform_real_distribution<double> height(-100, 3000);
    double worst = 0;
    double worstHeight = 0;
    for (int i = 0; i < 200; ++i) {
        const double b = lat(rng);
        const double l = lon(rng);
        const double h = height(rng);
        const Outcome<ChainPoint> ours = ConvertPoint({b, l, h}, systems);
        QVERIFY2(ours.ok(), qPrintable(ours.error()));
        const PJ_COORD ref = proj.forward(proj_torad(l), proj_torad(b), h);
        const double db = geodesy::PackedDmsToRad(ours.value().x) - ref.lpz.phi;
        const double dl = (geodesy::PackedDmsToRad(ours.value().y) - ref.lpz.lam) * std::cos(ref.lpz.phi);
        worst = std::max(worst, std::hypot(db, dl) * kMetresPerRadian);
        worstHeight = std::max(worstHeight, std::abs(ours.value().h - ref.lpz.z));
    }
    // A set mistyped on the page by one unit of its last digit moves points by
    // a millimetre or more; the program and PROJ agree to some micrometres.
    constexpr double kSameSet = 0.0002; // metres
    QVERIFY2(worst < kSameSet, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
    QVERIFY2(worstHeight < kSameSet, qPrintable(QStringLiteral("worst height %1 m").arg(worstHeight)));
}

void TestHelpPage::workedExample_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("steps"); // PROJ's steps after the geocentric X, Y, Z of СК-42

    QTest::newRow("GSK(zone14)")
        << "ГСК(zone14)"
        << QByteArray("+step +inv +proj=helmert +x=0 +y=0.014 +z=-0.008 +rx=-0.000562 +ry=-0.000019 +rz=0.000053 "
                      "+s=-0.0006 +convention=coordinate_frame "
                      "+step +inv +proj=cart +a=6378136.5 +rf=298.2564151 "
                      "+step +proj=tmerc +lon_0=81 +x_0=500000 +a=6378136.5 +rf=298.2564151");
    QTest::newRow("WGS-84")
        << "WGS-84"
        << QByteArray("+step +proj=helmert +x=0.013 +y=-0.106 +z=-0.022 +rx=0.0023 +ry=-0.00354 +rz=0.00421 "
                      "+s=0.008 +convention=coordinate_frame "
                      "+step +inv +proj=cart +ellps=WGS84");
}

// The example's point of "42(zone14)" (X 6 100 000, Y 14 500 000, H 150): the
// page shows the line the program writes for it and PROJ's numbers for the
// same steps, and the two agree within a millimetre.
void TestHelpPage::workedExample()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, steps);
    const QStringList lines = sectionLines();
    const QString text = lines.join(u'\n');
    const bool grid = target != QLatin1String("WGS-84");

    // PROJ's numbers, as cct writes them and as the text then quotes them.
    const Proj proj("+proj=pipeline +step +inv +proj=tmerc +lon_0=81 +x_0=500000 +ellps=krass "
                    "+step +proj=cart +ellps=krass "
                    "+step +proj=helmert +x=23.557 +y=-140.844 +z=-79.778 +rx=-0.0023 +ry=-0.34646 +rz=-0.79421 "
                    "+s=-0.228 +convention=coordinate_frame " + steps);
    QVERIFY(proj.ok());
    const PJ_COORD ref = proj.forward(500000, 6100000, 150);
    constexpr double kZoneMillions = 14e6; // zone 14 in the millions of Y
    const double b = proj_todeg(ref.lpz.phi);
    const double l = proj_todeg(ref.lpz.lam);
    const QString cct = grid ? QStringLiteral("%1 %2 %3 inf").arg(ref.xyz.x, 0, 'f', 4).arg(ref.xyz.y, 0, 'f', 4)
                                   .arg(ref.xyz.z, 0, 'f', 4)
                             : QStringLiteral("%1 %2 %3 inf").arg(l, 0, 'f', 10).arg(b, 0, 'f', 10)
                                   .arg(ref.lpz.z, 0, 'f', 10);
    QVERIFY2(lines.contains(cct), qPrintable("the page lacks cct's line " + cct));
    const QString quoted = grid ? QStringLiteral("X = %1 м, Y = %2 м, H = %3 м")
                                      .arg(PageMetres(ref.xyz.y, 4), PageMetres(kZoneMillions + ref.xyz.x, 4),
                                           PageMetres(ref.xyz.z, 4))
                                : QStringLiteral("широта %1, долгота %2, H = %3 м")
                                      .arg(Dms6(b), Dms6(l), PageMetres(ref.lpz.z, 4));
    QVERIFY2(text.contains(quoted), qPrintable("the page lacks " + quoted));

    // The line the program writes.
    const QString input = QStringLiteral("6100000.000 14500000.000 150.000");
    QVERIFY(lines.contains(input));
    ConversionSettings settings;
    settings.source = SystemNamed(QStringLiteral("42(zone14)"));
    settings.target = SystemNamed(target);
    settings.xyIn = XYNotation::Full;
    ScriptedPrompter prompter;
    const ConversionResult result = RunConversion(input, settings, prompter);
    QVERIFY2(!result.stop, qPrintable(result.stop ? result.stop->reason : QString()));
    QVERIFY(prompter.questions.isEmpty());
    const QString written = result.output.simplified();
    QVERIFY2(lines.contains(written), qPrintable("the page lacks the program's line " + written));

    // The program's own numbers, unrounded, within a millimetre of PROJ's.
    const Outcome<ChainPoint> ours = ConvertPoint(
        {6100000, 500000, 150}, ChainBetween(settings.source, settings.target, {}, false, geodesy::kKrassovskyToWgs));
    QVERIFY2(ours.ok(), qPrintable(ours.error()));
    QVERIFY(std::abs(ours.value().h - ref.xyz.z) <= kMillimetre);
    if (grid) {
        QVERIFY(std::hypot(ours.value().x - ref.xyz.y, ours.value().y - ref.xyz.x) <= kMillimetre);
    } else {
        const double db = (geodesy::PackedDmsToRad(ours.value().x) - ref.lpz.phi) * kMetresPerRadian;
        const double dl = (geodesy::PackedDmsToRad(ours.value().y) - ref.lpz.lam) * kMetresPerRadian
                          * std::cos(ref.lpz.phi);
        QVERIFY(std::hypot(db, dl) <= kMillimetre);
    }
}

QTEST_MAIN(TestHelpPage)
#include "tst_help_page.moc"
