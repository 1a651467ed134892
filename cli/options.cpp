#include "cli/options.h"

#include "engine/coord_system.h"
#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kvadrel::cli {

namespace {

template <typename T>
struct Choice
{
    const char16_t *word;
    T value;
};

constexpr std::array<Choice<Layout>, 3> kLayouts{{
    {u"xyh", Layout::XYH}, {u"nxyh", Layout::NameXYH}, {u"xy", Layout::XY}}};
constexpr std::array<Choice<XYNotation>, 3> kXYNotations{{
    {u"standard", XYNotation::Standard}, {u"full", XYNotation::Full}, {u"short", XYNotation::Short}}};
constexpr std::array<Choice<AnglesIn>, 5> kAnglesIn{{{u"deg", AnglesIn::Degrees},
                                                     {u"packed", AnglesIn::PackedDms},
                                                     {u"dms", AnglesIn::Dms},
                                                     {u"ashtech", AnglesIn::Ashtech},
                                                     {u"trimble", AnglesIn::Trimble}}};
constexpr std::array<Choice<AnglesOut>, 4> kAnglesOut{{{u"deg", AnglesOut::Degrees},
                                                       {u"packed", AnglesOut::PackedDms},
                                                       {u"dms", AnglesOut::Dms},
                                                       {u"ozi", AnglesOut::Ozi}}};

template <typename T, std::size_t N>
QString Words(const std::array<Choice<T>, N> &choices)
{
    QStringList words;
    for (const auto &c : choices)
        words << QString::fromUtf16(c.word);
    return words.join(QStringLiteral(", "));
}

template <typename T, std::size_t N>
std::optional<T> Pick(const std::array<Choice<T>, N> &choices, const QString &word)
{
    for (const auto &c : choices) {
        if (word == QStringView(c.word))
            return c.value;
    }
    return std::nullopt;
}

QString BadValue(const QString &option, const QString &value, const QString &accepted)
{
    return QStringLiteral("%1: unknown value \"%2\" (accepted: %3)").arg(option, value, accepted);
}

std::optional<int> PickSystem(const QString &text, const UserSystems &users)
{
    bool isNumber = false;
    const int position = text.trimmed().toInt(&isNumber);
    if (isNumber)
        return position >= 0 && position < kBuiltinSystemCount ? std::optional(position) : std::nullopt;
    // The user positions count only once a system stands there.
    const std::optional<int> found = FindSystem(text, users);
    if (found && *found >= kBuiltinSystemCount && SystemAt(*found, users) == CoordSystem{})
        return std::nullopt;
    return found;
}

QString SystemNames(const UserSystems &users)
{
    QStringList names;
    for (int p = 0; p < SystemItemCount(users); ++p) {
        if (p < kBuiltinSystemCount || SystemAt(p, users) != CoordSystem{})
            names << QStringLiteral("\"%1\"").arg(SystemItemText(p, users).trimmed());
    }
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or a position 0 to 19");
}

constexpr std::array<Choice<Options::Task>, 3> kTasks{{{u"sheets200", Options::Task::Sheets200},
                                                      {u"sheets100", Options::Task::Sheets100},
                                                      {u"ogz", Options::Task::InverseProblem}}};

constexpr std::array<QStringView, 18> kValuedOptions{
    u"--from",        u"--to",         u"--layout-in",     u"--layout-out", u"--xy-in",
    u"--xy-out",      u"--angles-in",  u"--angles-out",    u"--decimal",    u"--extra-lines",
    u"--ozi-placement", u"--ozi-font", u"--ozi-color",     u"--encoding",   u"--systems-file",
    u"--user1",       u"--user2",      u"--task"};

bool TakesValue(const QString &name)
{
    return std::find(kValuedOptions.begin(), kValuedOptions.end(), name) != kValuedOptions.end();
}

template <typename T, std::size_t N>
QString SetChoice(const std::array<Choice<T>, N> &choices, const QString &option,
                  const QString &word, T &field)
{
    const auto picked = Pick(choices, word);
    if (!picked)
        return BadValue(option, word, Words(choices));
    field = *picked;
    return {};
}

// Sets the option `name` to `value`; returns a usage error, or empty.
QString SetOption(Options &o, const QString &name, const QString &value)
{
    ConversionSettings &s = o.settings;
    if (name == u"--from")
        o.from = value;
    else if (name == u"--to")
        o.to = value;
    else if (name == u"--systems-file")
        o.systemsFile = value;
    else if (name == u"--user1")
        o.user1 = value;
    else if (name == u"--user2")
        o.user2 = value;
    else if (name == u"--task")
        return SetChoice(kTasks, name, value, o.task);
    else if (name == u"--layout-in")
        return SetChoice(kLayouts, name, value, s.layoutIn);
    else if (name == u"--layout-out")
        return SetChoice(kLayouts, name, value, s.layoutOut);
    else if (name == u"--xy-in")
        return SetChoice(kXYNotations, name, value, s.xyIn);
    else if (name == u"--xy-out")
        return SetChoice(kXYNotations, name, value, s.xyOut);
    else if (name == u"--angles-in")
        return SetChoice(kAnglesIn, name, value, s.anglesIn);
    else if (name == u"--angles-out")
        return SetChoice(kAnglesOut, name, value, s.anglesOut);
    else if (name == u"--decimal") {
        if (value != u"." && value != u",")
            return BadValue(name, value, QStringLiteral(". or ,"));
        s.decimal = value.at(0);
    } else if (name == u"--extra-lines") {
        const std::optional<double> n = ReadNumber(value, kPoint);
        if (!n || *n < 0 || *n > 99 || *n != int(*n))
            return BadValue(name, value, QStringLiteral("a whole number 0 to 99"));
        s.extraLines = QString::number(int(*n));
    } else if (name == u"--ozi-placement") {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 0 || n > 7)
            return BadValue(name, value, QStringLiteral("0 to 7"));
        s.waypoints.placement = n;
    } else if (name == u"--ozi-font") {
        s.waypoints.fontSize = value;
    } else if (name == u"--ozi-color") {
        bool ok = false;
        const qint32 n = value.toInt(&ok);
        if (!ok || n < 0 || n > 0xFFFFFF)
            return BadValue(name, value, QStringLiteral("0 to 16777215 (0xBBGGRR as a number)"));
        s.waypoints.backgroundColour = n;
    } else if (name == u"--encoding") {
        if (value != u"utf-8" && value != u"cp1251")
            return BadValue(name, value, QStringLiteral("utf-8, cp1251"));
        o.cp1251 = value == u"cp1251";
    }
    return {};
}

} // namespace

ParsedOptions ParseOptions(const QStringList &args, QChar defaultDecimal)
{
    Options o;
    o.settings.decimal = defaultDecimal;
    const auto fail = [](QString message) { return ParsedOptions{std::nullopt, std::move(message)}; };

    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !arg.startsWith(u"--")) {
            if (!o.file.isEmpty())
                return fail(QStringLiteral("only one input file may be given (\"%1\")").arg(arg));
            o.file = arg;
            continue;
        }

        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.first(eq);
        bool *flag = name == u"--yes"            ? &o.yes
                     : name == u"--crlf"         ? &o.crlf
                     : name == u"--translit"     ? &o.settings.waypoints.transliterate
                     : name == u"--list-systems" ? &o.listSystems
                     : name == u"--help"         ? &o.help
                     : name == u"--version"      ? &o.version
                                                 : nullptr;
        if (flag) {
            if (eq >= 0)
                return fail(QStringLiteral("%1 takes no value").arg(name));
            *flag = true;
            continue;
        }
        if (!TakesValue(name))
            return fail(QStringLiteral("unknown option %1 (see --help)").arg(name));
        QString value;
        if (eq >= 0)
            value = arg.mid(eq + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return fail(QStringLiteral("%1 needs a value (see --help)").arg(name));
        if (const QString error = SetOption(o, name, value); !error.isEmpty())
            return fail(error);
    }

    if (o.help || o.version || o.listSystems)
        return {o, {}};
    // The inverse problem works on the plane coordinates as they stand, and
    // the sheet tasks always go to "BLH(Kras)".
    if (o.task == Options::Task::InverseProblem && o.from.isNull())
        o.from = QStringLiteral("0");
    if (o.task != Options::Task::Convert && o.to.isNull())
        o.to = QStringLiteral("BLH(Kras)");
    if (o.from.isNull())
        return fail(QStringLiteral("--from SYSTEM is required (see --list-systems)"));
    if (o.to.isNull())
        return fail(QStringLiteral("--to SYSTEM is required (see --list-systems)"));
    if ((!o.user1.isEmpty() || !o.user2.isEmpty()) && o.systemsFile.isEmpty())
        return fail(QStringLiteral("--user1 and --user2 need --systems-file FILE"));
    if (!o.user2.isEmpty() && o.user1.isEmpty())
        return fail(QStringLiteral("--user2 needs --user1: the second user system comes after the first"));
    return {o, {}};
}

QString ResolveSystems(Options &o)
{
    const auto source = PickSystem(o.from, o.settings.users);
    if (!source)
        return QStringLiteral("--from: unknown system \"%1\" (accepted: %2)").arg(o.from, SystemNames(o.settings.users));
    const auto target = PickSystem(o.to, o.settings.users);
    if (!target)
        return QStringLiteral("--to: unknown system \"%1\" (accepted: %2)").arg(o.to, SystemNames(o.settings.users));
    o.settings.source = *source;
    o.settings.target = *target;
    return {};
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: kvadrel-convert --from SYSTEM --to SYSTEM [options] [FILE]\n"
        "       kvadrel-convert --task sheets200|sheets100 --from SYSTEM [options] [FILE]\n"
        "       kvadrel-convert --task ogz [options] [FILE]\n"
        "\n"
        "Converts a list of points, one a line, from FILE or standard input and\n"
        "writes the converted list to standard output.\n"
        "\n"
        "  --from SYSTEM, --to SYSTEM  an item of the system list (\"63 (C2)\", \"M64\",\n"
        "                       \"42(zone7)\", \"BLH(Kras)\", \"WGS-84\", \"47(1)\", ...) or its\n"
        "                       position 0 to 19; see --list-systems\n"
        "  --layout-in L, --layout-out L   xyh (X; Y; H), nxyh (Name; X;Y;H), xy (X; Y);\n"
        "                       default xyh\n"
        "  --xy-in N            standard, full or short (default standard)\n"
        "  --xy-out N           standard, full or short (default full)\n"
        "  --angles-in A        deg (gg.ggggggggg), packed (gg.mmssssss), dms\n"
        "                       (gg°mm'ss.ssss), ashtech or trimble (receiver\n"
        "                       reports); default dms\n"
        "  --angles-out A       deg, packed, dms or ozi (default dms); ozi writes an\n"
        "                       OziExplorer waypoint file for a geodetic target\n"
        "  --ozi-placement N    waypoint labels: 0 above, 1 below, 2 right, 3 left,\n"
        "                       4 below-above, 5 right-left, 6 cycling, 7 random\n"
        "                       (default 0)\n"
        "  --ozi-font TEXT      waypoint font size field (default \"  8\")\n"
        "  --ozi-color N        label background, 0xBBGGRR as a number (default 65535)\n"
        "  --translit           spell waypoint names in Latin letters\n"
        "  --encoding E         utf-8 or cp1251 (Windows-1251, for waypoint files);\n"
        "                       default utf-8\n"
        "  --decimal C          . or , (default: the locale's)\n"
        "  --extra-lines N      empty lines after every point, 0 to 99 (default 0)\n"
        "  --yes                answer Yes to every question about the input\n"
        "  --crlf               end output lines with CR LF instead of LF\n"
        "  --task T             sheets200 or sheets100: the map sheet (1:200 000 or\n"
        "                       1:100 000) of every point, one a line; ogz: the\n"
        "                       inverse problem (direction angle and distance between\n"
        "                       consecutive points; an empty line closes a traverse)\n"
        "  --list-systems       print position, item text and kind of every system\n"
        "  --systems-file FILE  a coordinate-system list file (TAB-separated entries)\n"
        "  --user1 NAME, --user2 NAME   its entries as user systems 1 and 2 (list\n"
        "                       positions 20 and 21; their names work for --from/--to)\n"
        "  --help, --version\n"
        "\n"
        "Exit status: 0 when the whole input was converted, 1 when the run stopped\n"
        "early (\"line N: reason\" on standard error), 2 for a usage error.\n"
        "\n"
        "Examples:\n"
        "  kvadrel-convert --from \"42(zone7)\" --to WGS-84 --layout-in nxyh \\\n"
        "                  --layout-out nxyh examples/points-42zone7.txt\n"
        "  kvadrel-convert --from \"42(zone7)\" --to WGS-84 --layout-in nxyh \\\n"
        "                  --angles-out ozi --translit --encoding cp1251 \\\n"
        "                  examples/points-42zone7.txt > points.wpt\n");
}

} // namespace kvadrel::cli
