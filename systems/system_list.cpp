#include "systems/system_list.h"

#include "engine/number_format.h"
#include "geodesy/angles.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"
#include "text/text_decoding.h"

#include <cmath>

namespace kvadrel {

namespace {

using geodesy::kSecondsPerDegree;
using geodesy::kSecondsPerMinute;

// The file's lines: CR LF, LF and a lone CR all end one.
QStringList Lines(const QString &text)
{
    QStringList lines = WithCrLf(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString RemoveAllTrimmed(QString name, QChar c)
{
    name.remove(c);
    return TrimBlanks(name).toString();
}

bool HasDefaultMark(QStringView name) { return name.contains(u'{') && name.contains(u'}'); }

} // namespace

SystemList LoadSystemList(QByteArrayView bytes)
{
    const DecodedText decoded = DecodeText(bytes);
    SystemList list;
    list.encoding = decoded.encoding;
    int defaultIndex = 0;
    for (const QString &raw : Lines(decoded.text)) {
        const QStringView line = TrimBlanks(raw);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            list.complete = false;
            list.defaultIndex = -1;
            return list;
        }
        QString name = TrimBlanks(line.first(tab)).toString();
        if (HasDefaultMark(name)) {
            name = RemoveAllTrimmed(RemoveAllTrimmed(name, u'{'), u'}');
            defaultIndex = int(list.entries.size());
        }
        SystemEntry entry;
        if (name.startsWith(u'!')) {
            entry.main = true;
            name = RemoveAllTrimmed(name, u'!');
        }
        entry.name = name;
        entry.parameters = line.sliced(tab + 1).toString();
        list.entries.append(entry);
    }
    list.defaultIndex = list.entries.isEmpty() ? -1 : defaultIndex;
    return list;
}

QByteArray SaveSystemList(QByteArrayView bytes, QStringView selected)
{
    const DecodedText decoded = DecodeText(bytes);
    QString out;
    int written = 0;
    for (const QString &raw : Lines(decoded.text)) {
        if (written > 0)
            out += u"\r\n";
        const QStringView line = TrimBlanks(raw);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            out += raw; // not an entry: kept as it stands
            ++written;
            continue;
        }
        QString name = TrimBlanks(line.first(tab)).toString();
        if (HasDefaultMark(name))
            name = RemoveAllTrimmed(RemoveAllTrimmed(name, u'{'), u'}');
        if (name == selected)
            name = u'{' + name + u'}';
        out += name;
        out += u'\t';
        out += line.sliced(tab + 1);
        ++written;
    }
    return FileFromPane(out, decoded.encoding);
}

QString ParameterText(QStringView parameters)
{
    QString text = parameters.toString();
    text.replace(u'\t', QStringLiteral("\r\n"));
    return TrimBlanks(text).toString();
}

std::optional<int> ReadWholeNumber(QStringView text, QChar decimal)
{
    const std::optional<double> v = ReadNumber(TrimBlanks(text), decimal);
    return v ? ToInt16(*v) : std::nullopt;
}

Outcome<SystemFields> ReadSystemParams(QStringView name, QStringView parameterText, QChar decimal)
{
    constexpr int kMaxDegrees = 180;
    constexpr double kSixty = 60; // minutes and seconds stay below it
    const auto failure = [](QStringView field, const QString &why) {
        return QStringLiteral("поле «%1»: %2").arg(field, why);
    };
    const auto fail = [&](QStringView field, const QString &why) {
        return Outcome<SystemFields>::failure(failure(field, why));
    };
    const auto number = [decimal](QStringView text) {
        return ReadNumberEither(TrimBlanks(text), decimal, OtherSeparator(decimal));
    };
    const auto whole = [&](QStringView text) {
        const std::optional<double> v = number(text);
        return v ? ToInt16(*v) : std::nullopt;
    };

    SystemFields f;
    f.NameMy = name.toString();

    const qsizetype degreeSign = parameterText.indexOf(u'°');
    if (degreeSign < 0)
        return fail(kFieldCentralMeridian, QStringLiteral("нет знака градусов «°»"));
    const QStringView degreesText = parameterText.first(degreeSign);
    const std::optional<int> degrees = whole(degreesText);
    if (!degrees || std::abs(*degrees) > kMaxDegrees)
        return fail(kFieldCentralMeridian,
                    QStringLiteral("градусы %1 не являются целым числом от -180 до 180").arg(Quoted(TrimBlanks(degreesText))));
    f.T1 = QString::number(*degrees);

    const qsizetype minuteSign = parameterText.indexOf(u'\'', degreeSign + 1);
    if (minuteSign < 0)
        return fail(kFieldCentralMeridian, QStringLiteral("нет знака минут «'»"));
    const QStringView minutesText = parameterText.sliced(degreeSign + 1, minuteSign - degreeSign - 1);
    const std::optional<int> minutes = whole(minutesText);
    if (!minutes || *minutes < 0 || *minutes >= kSixty)
        return fail(kFieldCentralMeridian,
                    QStringLiteral("минуты %1 не являются целым числом от 0 до 59").arg(Quoted(TrimBlanks(minutesText))));
    f.M1 = FormatByPattern(*minutes, u"00", decimal);

    // The rest, line by line: seconds, false easting, false northing, type, zone.
    const QStringView rest = parameterText.sliced(minuteSign + 1);
    qsizetype pos = 0;
    const auto nextLine = [&]() -> std::optional<QStringView> {
        if (pos >= rest.size() && pos > 0)
            return std::nullopt;
        const LineTaken taken = ReadStr(rest, pos);
        pos = taken.next;
        return taken.line;
    };
    const QString missing = QStringLiteral("нет значения");
    struct NumberLine
    {
        double value;
        QStringView text;
    };
    const auto nextNumber = [&](QStringView field) -> Outcome<NumberLine> {
        const std::optional<QStringView> line = nextLine();
        if (!line)
            return Outcome<NumberLine>::failure(failure(field, missing));
        const std::optional<double> v = number(*line);
        if (!v)
            return Outcome<NumberLine>::failure(
                failure(field, Quoted(TrimBlanks(*line)) + QStringLiteral(" не является числом")));
        return NumberLine{*v, TrimBlanks(*line)};
    };

    const Outcome<NumberLine> seconds = nextNumber(kFieldCentralMeridian);
    if (!seconds.ok())
        return Outcome<SystemFields>::failure(seconds.error());
    if (seconds->value < 0 || seconds->value >= kSixty)
        return fail(kFieldCentralMeridian, QStringLiteral("секунды %1 вне пределов [0; 60)").arg(Quoted(seconds->text)));
    f.S1 = FormatByPattern(seconds->value, u"00.###0", decimal);

    const Outcome<NumberLine> east = nextNumber(kFieldFalseEast);
    if (!east.ok())
        return Outcome<SystemFields>::failure(east.error());
    f.dYmy = FormatByPattern(east->value, u"00.##0", decimal);

    const Outcome<NumberLine> north = nextNumber(kFieldFalseNorth);
    if (!north.ok())
        return Outcome<SystemFields>::failure(north.error());
    f.dXmy = FormatByPattern(north->value, u"00.##0", decimal);

    const std::optional<QStringView> type = nextLine();
    if (!type)
        return fail(kFieldProjection, missing);
    f.cUTM = *type == u"UTM-42" ? 1 : 0;

    // The zone may be missing, or its field left empty.
    const std::optional<QStringView> zoneLine = nextLine();
    if (zoneLine && !TrimBlanks(*zoneLine).isEmpty()) {
        const std::optional<int> zone = whole(*zoneLine);
        if (!zone)
            return fail(kFieldZone, Quoted(TrimBlanks(*zoneLine))
                                        + QStringLiteral(" не является целым числом от -32768 до 32767"));
        f.TxZone = QString::number(*zone);
    }
    return f;
}

double CentralMeridian(const SystemFields &fields, QChar decimal)
{
    const auto read = [decimal](const QString &text) {
        return ReadNumber(TrimBlanks(text), decimal).value_or(0);
    };
    return read(fields.S1) + read(fields.T1) * kSecondsPerDegree + read(fields.M1) * kSecondsPerMinute;
}

UserRecord BuildUserRecord(const SystemFields &fields, double cMeridian, QChar decimal)
{
    UserRecord r;
    CoordSystem &s = r.record;
    s.ProjType = fields.cUTM < 0 ? ProjType::None : ProjType(fields.cUTM + 1);
    const auto read = [&](const QString &text, const char16_t *field) {
        const std::optional<double> v = ReadNumber(TrimBlanks(text), decimal);
        if (!v)
            r.unreadable << QString::fromUtf16(field);
        return v.value_or(0);
    };
    s.FalseNorth = read(fields.dXmy, u"False North");
    if (!TrimBlanks(fields.TxZone).isEmpty()) {
        if (const std::optional<int> zone = ReadWholeNumber(fields.TxZone, decimal))
            s.Zone = *zone;
        else
            r.unreadable << QStringLiteral("№ zone");
    }
    s.CMeridian = cMeridian;
    s.FalseEast = read(fields.dYmy, u"False East");
    return r;
}

SystemFields InitialFields(QChar decimal)
{
    SystemFields f{QStringLiteral("63(P4)"), 0, QStringLiteral("41"), QStringLiteral("29"),
                   QStringLiteral("00.0000"), QStringLiteral("250000.000"), QStringLiteral("-12900.5630"),
                   QStringLiteral("4")};
    for (QString *text : {&f.S1, &f.dYmy, &f.dXmy})
        text->replace(u'.', decimal);
    return f;
}

Outcome<UserSystem> LoadUserSystem(QByteArrayView listFile, QStringView name, QChar decimal)
{
    const SystemList list = LoadSystemList(listFile);
    for (const SystemEntry &e : list.entries) {
        if (e.name != name)
            continue;
        if (e.main)
            return Outcome<UserSystem>::failure(
                QStringLiteral("\"%1\" is one of the built-in systems; use it as it is").arg(Shortened(name)));
        const Outcome<SystemFields> read = ReadSystemParams(e.name, ParameterText(e.parameters), decimal);
        if (!read.ok())
            return Outcome<UserSystem>::failure(QStringLiteral("entry \"%1\": %2").arg(Shortened(name), read.error()));
        const UserRecord r = BuildUserRecord(read.value(), CentralMeridian(read.value(), decimal), decimal);
        if (!r.unreadable.isEmpty())
            return Outcome<UserSystem>::failure(
                QStringLiteral("entry \"%1\": no number in %2").arg(Shortened(name), r.unreadable.join(QStringLiteral(", "))));
        return UserSystem{e.name, r.record};
    }
    return Outcome<UserSystem>::failure(QStringLiteral("no system \"%1\" in the list file").arg(Shortened(name)));
}

} // namespace kvadrel
