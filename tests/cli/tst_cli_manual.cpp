// The table of options against the manual page, the usage text and the
// parsing it drives: an option added, renamed or dropped in one place and not
// the others is found here.

#include "cli/options.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kvadrel;
using namespace kvadrel::cli;

namespace {

// The page's text as a reader sees it: "\-" a hyphen, the font changes gone.
QString ManualText()
{
    QFile page(QStringLiteral(KVADREL_MANUAL));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(page.readAll());
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

// Every "--name" and "-x" the page names, a word of its own (not the "-37"
// of a sheet name, not the "-2008" of a standard's).
QSet<QString> ManualOptions(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*)"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &m : option.globalMatch(text))
        names.insert(m.captured(1));
    return names;
}

QSet<QString> TableOptions()
{
    QSet<QString> names;
    for (const OptionRow &row : OptionTable()) {
        names.insert(row.name.toString());
        if (!row.shortName.isEmpty())
            names.insert(row.shortName.toString());
    }
    return names;
}

// Enough for the run to need nothing more than the option under test.
QStringList WithSystems(const QStringList &args)
{
    return QStringList{"--from", "0", "--to", "0"} + args;
}

} // namespace

class TestCliManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableAndPageNameTheSameOptions();
    void namesAreOptions();
    void usageTextHasEveryRow();
    void usageTextColumns();
    void switchesTakeNoValue_data();
    void switchesTakeNoValue();
    void valuesNeeded_data();
    void valuesNeeded();
    void valueAfterEqualsOrNextArgument_data();
    void valueAfterEqualsOrNextArgument();
    void laterOptionsWin_data();
    void laterOptionsWin();
};

void TestCliManual::tableAndPageNameTheSameOptions()
{
    const QString text = ManualText();
    QVERIFY2(!text.isEmpty(), KVADREL_MANUAL);
    const QSet<QString> page = ManualOptions(text);
    const QSet<QString> table = TableOptions();
    QStringList notOnPage = QSet<QString>(table).subtract(page).values();
    QStringList notInTable = QSet<QString>(page).subtract(table).values();
    notOnPage.sort();
    notInTable.sort();
    QVERIFY2(notOnPage.isEmpty(), qPrintable("options the page does not name: " + notOnPage.join(", ")));
    QVERIFY2(notInTable.isEmpty(), qPrintable("options the page names that do not exist: " + notInTable.join(", ")));
    // The page was read as pages are written: not two empty sets compared.
    QVERIFY(page.contains("--from") && page.contains("-h"));
}

// The parser looks a row up by the name as typed: one without its dashes,
// with a blank or an "=", or given twice, could never be reached.
void TestCliManual::namesAreOptions()
{
    static const QRegularExpression longName(QStringLiteral("^--[a-z][a-z0-9]*(-[a-z0-9]+)*$"));
    static const QRegularExpression shortName(QStringLiteral("^-[A-Za-z]$"));
    static const QRegularExpression valueWord(QStringLiteral("^[A-Z]+$"));
    QSet<QString> seen;
    for (const OptionRow &row : OptionTable()) {
        const QString name = row.name.toString();
        QVERIFY2(longName.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(row.shortName.isEmpty() || shortName.match(row.shortName.toString()).hasMatch(), qPrintable(name));
        QVERIFY2(!row.takesValue() || valueWord.match(row.value.toString()).hasMatch(), qPrintable(name));
        QVERIFY2(row.set != nullptr, qPrintable(name));
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
    // The first row starts an entry of the usage text: it has help of its own.
    QVERIFY(!OptionTable().front().help.isEmpty());
}

// Each row's names, with its value's word, head an entry of the usage text.
void TestCliManual::usageTextHasEveryRow()
{
    const QString usage = UsageText();
    for (const OptionRow &row : OptionTable()) {
        QString heading = row.name.toString();
        if (row.takesValue())
            heading += u' ' + row.value.toString();
        if (!row.shortName.isEmpty())
            heading = row.shortName.toString() + ", " + heading;
        const QRegularExpression entry("\\n  (\\S+ ?[A-Z]*, )?" + QRegularExpression::escape(heading) + "(, |  )");
        QVERIFY2(entry.match(usage).hasMatch(), qPrintable(heading));
    }
}

// Between the first entry and the last, every line is an entry's names or
// goes on with its help under the help's first line.
void TestCliManual::usageTextColumns()
{
    const QStringList lines = UsageText().split(u'\n');
    const qsizetype first = lines.indexOf(QRegularExpression("  --from .*")); // whole lines
    const qsizetype last = lines.indexOf(QRegularExpression("  -V, --version .*"));
    QVERIFY(first > 0 && last > first);
    int entries = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const QString &line = lines[i];
        if (line.startsWith("  -")) {
            ++entries;
            // The help of a short heading starts at the column of the rest.
            if (line.indexOf("  ", 2) <= 21)
                QVERIFY2(line.size() > 23 && line[22] == u' ' && line[23] != u' ', qPrintable(line));
        } else {
            QVERIFY2(line.startsWith(QString(23, u' ')) && line[23] != u' ', qPrintable(line));
        }
    }
    qsizetype withHelp = 0;
    for (const OptionRow &row : OptionTable())
        withHelp += row.help.isEmpty() ? 0 : 1;
    QCOMPARE(entries, withHelp);
}

void TestCliManual::switchesTakeNoValue_data()
{
    QTest::addColumn<QString>("name");
    for (const OptionRow &row : OptionTable()) {
        if (!row.takesValue())
            QTest::newRow(qPrintable(row.name.toString())) << row.name.toString();
    }
}

void TestCliManual::switchesTakeNoValue()
{
    QFETCH(QString, name);
    const ParsedOptions parsed = ParseOptions(WithSystems({name + "=1"}));
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.error(), name + " takes no value");
    QVERIFY(ParseOptions(WithSystems({name})).ok());
}

void TestCliManual::valuesNeeded_data()
{
    QTest::addColumn<QString>("name");
    for (const OptionRow &row : OptionTable()) {
        if (row.takesValue())
            QTest::newRow(qPrintable(row.name.toString())) << row.name.toString();
    }
}

// The last argument, an option that takes a value, has none.
void TestCliManual::valuesNeeded()
{
    QFETCH(QString, name);
    const ParsedOptions parsed = ParseOptions(WithSystems({name}));
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.error(), name + " needs a value (see --help)");
}

void TestCliManual::valueAfterEqualsOrNextArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("--threads") << "--threads" << "0" << "--threads: unknown value \"0\" (accepted: 1 to 256)";
    QTest::newRow("--decimal") << "--decimal" << ";" << "--decimal: unknown value \";\" (accepted: . or ,)";
    QTest::newRow("--layout-out") << "--layout-out" << "yx"
                                  << "--layout-out: unknown value \"yx\" (accepted: xyh, nxyh, xy)";
    QTest::newRow("--format") << "--format" << "wpt"
                              << "--format: unknown value \"wpt\" (accepted: text, ozi, gpx, kml, geojson, csv, plt, rte)";
    QTest::newRow("--task") << "--task" << "sheets3"
                            << "--task: unknown value \"sheets3\" (accepted: sheets1000, sheets500, sheets200, "
                               "sheets100, sheets50, sheets25, sheets10, sheets5, sheets2, corners, ogz)";
    QTest::newRow("a value with =") << "--ozi-color" << "a=b"
                                    << "--ozi-color: unknown value \"a=b\" (accepted: 0 to 16777215 (0xBBGGRR as a number))";
    QTest::newRow("a value like an option") << "--extra-lines" << "--yes"
                                            << "--extra-lines: unknown value \"--yes\" (accepted: a whole number 0 to 99)";
}

// Its value after "=" or as the next argument: the same refusal, naming the option.
void TestCliManual::valueAfterEqualsOrNextArgument()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, error);
    const ParsedOptions joined = ParseOptions(WithSystems({name + "=" + value}));
    const ParsedOptions apart = ParseOptions(WithSystems({name, value}));
    QVERIFY(!joined.ok() && !apart.ok());
    QCOMPARE(joined.error(), error);
    QCOMPARE(apart.error(), error);
}

void TestCliManual::laterOptionsWin_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("waypoints"); // the Ozi notation out
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("--format ozi") << QStringList{"--format", "ozi"} << true << 0 << QString();
    QTest::newRow("--format ozi, then --angles-out deg")
        << QStringList{"--format", "ozi", "--angles-out", "deg"} << false << 0 << QString();
    QTest::newRow("--angles-out ozi, then --format text")
        << QStringList{"--angles-out", "ozi", "--format", "text"} << true << 0 << QString();
    QTest::newRow("--angles-out ozi, then --format gpx")
        << QStringList{"--angles-out", "ozi", "--format", "gpx"} << true << 0
        << "--format gpx: --angles-out ozi writes a waypoint file instead";
    QTest::newRow("--format gpx, then --angles-out deg")
        << QStringList{"--format", "gpx", "--angles-out", "deg"} << false << 0 << QString();
    QTest::newRow("--threads twice") << QStringList{"--threads", "3", "--threads=5"} << false << 5 << QString();
}

// An option given again, or one that sets what another set, counts as the last one says.
void TestCliManual::laterOptionsWin()
{
    QFETCH(QStringList, args);
    QFETCH(bool, waypoints);
    QFETCH(int, threads);
    QFETCH(QString, error);
    const ParsedOptions parsed = ParseOptions(WithSystems(args));
    if (!error.isEmpty()) {
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error(), error);
        return;
    }
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QCOMPARE(parsed->settings.anglesOut == AnglesOut::Ozi, waypoints);
    QCOMPARE(parsed->threads, threads);
}

QTEST_GUILESS_MAIN(TestCliManual)
#include "tst_cli_manual.moc"
