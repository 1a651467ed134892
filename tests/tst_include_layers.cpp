// Every folder of the program includes only what its layer may use: the
// folders below it, the Qt modules it links, and the standard library.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// What a folder's files may include: project folders (its own among them) and
// Qt modules; `standardOnly` allows no header from outside the C++ standard
// library at all (a system or compiler header included).
struct Layer
{
    QStringList folders;
    QStringList qtModules;
    bool standardOnly = false;
};

// The headers of the C++20 standard library, C's included as <cname>.
const QSet<QString> &StandardHeaders()
{
    static const QSet<QString> headers = {
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno",
        "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "compare",
        "complex", "concepts", "condition_variable", "coroutine", "csetjmp", "csignal", "cstdarg", "cstddef",
        "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque",
        "exception", "execution", "expected", "filesystem", "format", "forward_list", "fstream", "functional",
        "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "latch",
        "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new", "numbers", "numeric",
        "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore",
        "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
        "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits",
        "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant",
        "vector", "version"};
    return headers;
}

// The Qt module a <...> header belongs to, from where Qt keeps its headers;
// empty for a header that is not Qt's.
QString QtModuleOf(const QString &header)
{
    static const QString root = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    if (header.startsWith(u"Qt") && header.contains(u'/'))
        return header.section(u'/', 0, 0).mid(2);
    if (!header.startsWith(u'Q'))
        return {};
    for (const QString module : {"Core", "Gui", "Widgets", "Test", "Network", "Svg", "Xml", "Concurrent"}) {
        if (QFileInfo::exists(root + "/Qt" + module + u'/' + header))
            return module;
    }
    return QStringLiteral("(another module)");
}

// Why each include line of `text` (a file of `folder`) is not allowed, as
// "line N: reason".
QStringList Violations(const QString &text, const Layer &layer)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = include.match(lines[i]);
        if (!m.hasMatch())
            continue;
        const QString header = m.captured(2);
        const auto refuse = [&](const QString &why) {
            found.append(QStringLiteral("line %1: %2 (%3)").arg(i + 1).arg(header, why));
        };
        if (m.captured(1) == u"\"") {
            const QString folder = header.section(u'/', 0, 0);
            if (!header.contains(u'/') || header.startsWith(u"."))
                refuse(QStringLiteral("a project header is included by its folder and name"));
            else if (!layer.folders.contains(folder))
                refuse(QStringLiteral("folder %1 is not below this one").arg(folder));
            continue;
        }
        const QString module = QtModuleOf(header);
        if (!module.isEmpty()) {
            if (!layer.qtModules.contains(module))
                refuse(QStringLiteral("Qt %1 is not for this layer").arg(module));
        } else if (layer.standardOnly && !StandardHeaders().contains(header)) {
            refuse(QStringLiteral("only the standard library here"));
        }
    }
    return found;
}

Layer LayerOf(const QString &folder)
{
    static const QHash<QString, Layer> layers = {
        {"geodesy", {{"geodesy"}, {}, true}},
        {"text", {{"text"}, {"Core"}}},
        {"engine", {{"engine", "geodesy", "text"}, {"Core"}}},
        {"formats", {{"formats", "engine", "text", "geodesy"}, {"Core"}}},
        {"systems", {{"systems", "formats", "engine", "text"}, {"Core"}}},
        {"ui", {{"ui", "systems", "formats", "engine", "text", "geodesy"}, {"Core", "Gui", "Widgets"}}},
        {"cli", {{"cli", "systems", "formats", "engine", "text", "geodesy"}, {"Core"}}},
    };
    return layers.value(folder);
}

} // namespace

class TestIncludeLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checker_data();
    void checker();
    void folders_data();
    void folders();
};

// The check itself: what it must let through and what it must catch.
void TestIncludeLayers::checker_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("violations");

    QTest::newRow("own folder and standard headers") << "geodesy" << "#include \"geodesy/angles.h\"\n#include <cmath>\n" << 0;
    QTest::newRow("Qt in geodesy") << "geodesy" << "#include <QString>\n" << 1;
    QTest::newRow("a compiler header in geodesy") << "geodesy" << "#include <emmintrin.h>\n" << 1;
    QTest::newRow("a compiler header in text") << "text" << "#include <emmintrin.h>\n" << 0;
    QTest::newRow("a folder above") << "engine" << "#include \"ui/layout.h\"\n#include \"systems/system_list.h\"\n" << 2;
    QTest::newRow("a relative path") << "engine" << "#include \"../ui/layout.h\"\n#include \"chain.h\"\n" << 2;
    QTest::newRow("widgets below the window") << "engine" << "  #  include <QtWidgets/QWidget>\n#include <QWidget>\n" << 2;
    QTest::newRow("Gui in the command line") << "cli" << "#include <QColor>\n#include <QFile>\n" << 1;
    QTest::newRow("geodesy from systems") << "systems" << "#include \"geodesy/angles.h\"\n" << 1;
    QTest::newRow("a format from the engine") << "engine" << "#include \"formats/gpx_writer.h\"\n" << 1;
    QTest::newRow("the engine from the formats") << "formats" << "#include \"engine/point_writer.h\"\n" << 0;
    QTest::newRow("widgets in the formats") << "formats" << "#include <QWidget>\n" << 1;
    QTest::newRow("formats below the window") << "ui" << "#include \"formats/point_source.h\"\n" << 0;
    QTest::newRow("systems from formats") << "formats" << "#include \"systems/system_list.h\"\n" << 1;
    QTest::newRow("everything in the window") << "ui" << "#include <QMainWindow>\n#include \"geodesy/sheets.h\"\n" << 0;
}

void TestIncludeLayers::checker()
{
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(int, violations);
    const QStringList found = Violations(text, LayerOf(folder));
    QVERIFY2(found.size() == violations, qPrintable(found.join(u"; ")));
}

void TestIncludeLayers::folders_data()
{
    QTest::addColumn<QString>("folder");
    for (const char *folder : {"geodesy", "text", "engine", "formats", "systems", "ui", "cli"})
        QTest::newRow(folder) << QString::fromLatin1(folder);
}

void TestIncludeLayers::folders()
{
    QFETCH(QString, folder);
    const QDir dir(QStringLiteral(KVADREL_SOURCE_DIR) + u'/' + folder);
    QVERIFY2(dir.exists(), qPrintable(dir.path()));
    QStringList found;
    int files = 0;
    for (QDirIterator it(dir.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        for (const QString &v : Violations(QString::fromUtf8(file.readAll()), LayerOf(folder)))
            found.append(dir.relativeFilePath(path) + QStringLiteral(": ") + v);
    }
    QVERIFY2(files > 0, qPrintable(dir.path()));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u"\n")));
}

QTEST_GUILESS_MAIN(TestIncludeLayers)
#include "tst_include_layers.moc"
