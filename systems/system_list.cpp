#include "systems/system_list.h"

#include "engine/number_format.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"
#include "text/text_decoding.h"

#include <cmath>

namespace kvadrel {

namespace {

// The file's lines: CR LF, LF and a lone CR all end one.
QStringList Lines(const QString &text)
{
    QStringList lines = WithCrLf(text).split(QStringLiteral("\r\n"));
    // Text that ends in a line end splits into one extra empty piece. Only that one goes, so two
    // line ends after "A" still leave "A" and a blank line, the same count that LineAt steps
    // through.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes c out wherever it stands, not only at the ends, and trims afterwards because a removed
// mark can expose blanks: "{ A" becomes " A" and then "A".
QString RemoveAllTrimmed(QString name, QChar c)
{
    name.remove(c);
    return TrimBlanks(name).toString();
}

// Both braces must be present, in any place or order; a name with just one of them is unmarked and
// keeps it.
bool HasDefaultMark(QStringView name) { return name.contains(u'{') && name.contains(u'}'); }

// An entry's name field as the list reads it: the name without its marks.
struct NameField
{
    QString name;
    bool main = false;
    bool isDefault = false;
};

NameField ReadNameField(QStringView field)
{
    NameField f;
    QString name = TrimBlanks(field).toString();
    if (HasDefaultMark(name)) {
        name = RemoveAllTrimmed(RemoveAllTrimmed(name, u'{'), u'}');
        f.isDefault = true;
    }
    // The braces are off by now, so "{!A}" and "!{A}" both show the exclamation mark first. One
    // inside a name, as in "A!B", does not make the entry main and stays.
    if (name.startsWith(u'!')) {
        f.main = true;
        name = RemoveAllTrimmed(name, u'!');
    }
    f.name = name;
    return f;
}

// One line of the file's bytes: its text is [begin, end), its line end
// [end, next). Lines end where Lines() ends them, so the n-th of these is the
// n-th line of the decoded text: CR and LF are the same bytes in Windows-1251
// and UTF-8, and no UTF-8 sequence holds them.
struct ByteLine
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// begin must not lie past the end of bytes. CR LF is one line end of two bytes, a lone CR or LF
// one of a single byte; on a last line without a line end, next equals end.
ByteLine LineAt(QByteArrayView bytes, qsizetype begin)
{
    ByteLine l{begin, begin, begin};
    while (l.end < bytes.size() && bytes[l.end] != '\r' && bytes[l.end] != '\n')
        ++l.end;
    l.next = l.end;
    if (l.next < bytes.size())
        l.next += bytes.sliced(l.next).startsWith("\r\n") ? 2 : 1;
    return l;
}

// The bytes without blanks at either end. A blank, a brace and a TAB are the
// same single byte in both encodings and never part of another character, so
// a name field is remarked without decoding it, and keeps its bytes.
QByteArrayView TrimBlankBytes(QByteArrayView b)
{
    while (!b.isEmpty() && b.front() == ' ')
        b = b.sliced(1);
    while (!b.isEmpty() && b.back() == ' ')
        b.chop(1);
    return b;
}

QByteArray RemoveAllBytesTrimmed(QByteArrayView b, char c)
{
    QByteArray out = TrimBlankBytes(b).toByteArray();
    out.removeIf([c](char x) { return x == c; });
    // The result is a copy, since a view of the local out would dangle after the return.
    return TrimBlankBytes(out).toByteArray();
}

// An entry line's bytes with the default mark put on or taken off its name
// field; the blanks around the name and everything from the TAB on stay.
QByteArray Remarked(QByteArrayView line, bool isDefault)
{
    // The line must hold a TAB; SaveSystemList passes only lines where it found one. With "  A "
    // before the TAB, nameBegin is 2, field is "A" and nameEnd is 3, so marking gives "  {A} "
    // with the blanks on both sides kept.
    const qsizetype tab = line.indexOf('\t');
    qsizetype nameBegin = 0;
    while (nameBegin < tab && line[nameBegin] == ' ')
        ++nameBegin;
    const QByteArrayView field = TrimBlankBytes(line.sliced(nameBegin, tab - nameBegin));
    const qsizetype nameEnd = nameBegin + field.size();
    const QByteArray name = isDefault ? '{' + field.toByteArray() + '}'
                                      : RemoveAllBytesTrimmed(RemoveAllBytesTrimmed(field, '{'), '}');
    return line.first(nameBegin).toByteArray() + name + line.sliced(nameEnd).toByteArray();
}

} // namespace

SystemList LoadSystemList(QByteArrayView bytes)
{
    const DecodedText decoded = DecodeText(bytes);
    SystemList list;
    list.encoding = decoded.encoding;
    // Index 0 stands when no entry is marked. When several are, each overwrites the index and the
    // last one wins.
    int defaultIndex = 0;
    for (const QString &raw : Lines(decoded.text)) {
        const QStringView line = TrimBlanks(raw);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            // A line with text but no TAB ends the reading: the entries before it stay in the
            // list, later lines are not looked at, and no default is given.
            list.complete = false;
            list.defaultIndex = -1;
            return list;
        }
        const NameField field = ReadNameField(line.first(tab));
        if (field.isDefault)
            defaultIndex = int(list.entries.size());
        SystemEntry entry;
        entry.main = field.main;
        entry.name = field.name;
        entry.parameters = line.sliced(tab + 1).toString();
        list.entries.append(entry);
    }
    list.defaultIndex = list.entries.isEmpty() ? -1 : defaultIndex;
    return list;
}

// Puts the default mark on one entry and takes it off the others. selected is compared with names
// stripped of their marks, and occurrence counts equal names from 0 in file order. If nothing
// matches, no entry is left marked. Unlike in loading, a line without a TAB is copied and the walk
// goes on.
QByteArray SaveSystemList(QByteArrayView bytes, QStringView selected, qsizetype occurrence)
{
    // Lines are told apart on the decoded text, as LoadSystemList reads them,
    // and written from the file's own bytes.
    const QStringList lines = Lines(DecodeText(bytes).text);
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // A byte order mark is copied to the output and stepped over, so that the first LineAt begins
    // at the text of the first line.
    qsizetype pos = bytes.startsWith(bom) ? bom.size() : 0;
    QByteArray out = bytes.first(pos).toByteArray();
    out.reserve(bytes.size() + 2);
    qsizetype named = 0; // entries named `selected` so far
    for (const QString &raw : lines) {
        const ByteLine at = LineAt(bytes, pos);
        pos = at.next;
        const QByteArrayView whole = bytes.sliced(at.begin, at.next - at.begin);
        const QStringView line = TrimBlanks(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            out += whole; // a blank line, or no entry
            continue;
        }
        const NameField field = ReadNameField(line.first(tab));
        // The counter moves only when the name matches, as && skips the rest otherwise. With names
        // A, B, A and occurrence 1, the first A compares 0, B is passed over, and the second A
        // compares 1 and is chosen.
        const bool chosen = field.name == selected && named++ == occurrence;
        // Equal flags mean the mark is already as wanted, so the line is copied byte for byte.
        if (chosen == field.isDefault) {
            out += whole;
            continue;
        }
        // The line end is kept out of the remarking and added from the source bytes, so a file
        // that mixes CR LF and LF stays mixed.
        out += Remarked(bytes.sliced(at.begin, at.end - at.begin), chosen);
        out += bytes.sliced(at.end, at.next - at.end);
    }
    // Holds while LineAt and Lines agree on where lines end. Release builds drop the check, and
    // the append below then still carries over whatever bytes are left.
    Q_ASSERT(pos == bytes.size());
    out += bytes.sliced(pos); // nothing: the decoded lines are the file's lines
    return out;
}

// Puts each TAB-separated parameter on a line of its own, the form that ReadSystemParams takes
// apart.
QString ParameterText(QStringView parameters)
{
    QString text = parameters.toString();
    text.replace(u'\t', QStringLiteral("\r\n"));
    return TrimBlanks(text).toString();
}

// Takes only the given separator, while the lambda whole in ReadSystemParams tries the other one
// too. Empty when the text is no number or ToInt16 gives none.
std::optional<int> ReadWholeNumber(QStringView text, QChar decimal)
{
    const std::optional<double> v = ReadNumber(TrimBlanks(text), decimal);
    return v ? ToInt16(*v) : std::nullopt;
}

namespace {

constexpr double kSixty = 60; // minutes and seconds stay below it

QString FieldFailure(QStringView field, const QString &why)
{
    return QStringLiteral("поле «%1»: %2").arg(field, why);
}

// An entry's number, written with either decimal separator.
std::optional<double> EntryNumber(QStringView text, QChar decimal)
{
    return ReadNumberEither(TrimBlanks(text), decimal, OtherSeparator(decimal));
}

std::optional<int> EntryWholeNumber(QStringView text, QChar decimal)
{
    const std::optional<double> v = EntryNumber(text, decimal);
    return v ? ToInt16(*v) : std::nullopt;
}

// The degrees and minutes of the central meridian, each ended by its sign,
// into the fields; where the text after the minute sign begins, or why they
// cannot be read.
Outcome<qsizetype> ReadDegreesAndMinutes(QStringView parameterText, QChar decimal, SystemFields &f)
{
    constexpr int kMaxDegrees = 180;
    const qsizetype degreeSign = parameterText.indexOf(u'°');
    if (degreeSign < 0)
        return Outcome<qsizetype>::failure(FieldFailure(kFieldCentralMeridian, QStringLiteral("нет знака градусов «°»")));
    const QStringView degreesText = parameterText.first(degreeSign);
    const std::optional<int> degrees = EntryWholeNumber(degreesText, decimal);
    if (!degrees || std::abs(*degrees) > kMaxDegrees)
        return Outcome<qsizetype>::failure(FieldFailure(
            kFieldCentralMeridian,
            QStringLiteral("градусы %1 не являются целым числом от -180 до 180").arg(Quoted(TrimBlanks(degreesText)))));
    f.T1 = QString::number(*degrees);

    const qsizetype minuteSign = parameterText.indexOf(u'\'', degreeSign + 1);
    if (minuteSign < 0)
        return Outcome<qsizetype>::failure(FieldFailure(kFieldCentralMeridian, QStringLiteral("нет знака минут «'»")));
    const QStringView minutesText = parameterText.sliced(degreeSign + 1, minuteSign - degreeSign - 1);
    const std::optional<int> minutes = EntryWholeNumber(minutesText, decimal);
    if (!minutes || *minutes < 0 || *minutes >= kSixty)
        return Outcome<qsizetype>::failure(FieldFailure(
            kFieldCentralMeridian,
            QStringLiteral("минуты %1 не являются целым числом от 0 до 59").arg(Quoted(TrimBlanks(minutesText)))));
    f.M1 = FormatByPattern(*minutes, patterns::kTwoDigits, decimal);
    return minuteSign + 1;
}

// The lines of an entry after the minute sign, one value each.
class EntryLines
{
public:
    EntryLines(QStringView rest, QChar decimal) : rest_(rest), decimal_(decimal) {}

    // The next line, or nothing after the last.
    std::optional<QStringView> next()
    {
        if (pos_ >= rest_.size() && pos_ > 0)
            return std::nullopt;
        const LineTaken taken = ReadStr(rest_, pos_);
        pos_ = taken.next;
        return taken.line;
    }

    // A number and its text, trimmed.
    struct Number
    {
        double value;
        QStringView text;
    };

    // The next line as the number of the field, or why it is none.
    Outcome<Number> nextNumber(QStringView field)
    {
        const std::optional<QStringView> line = next();
        if (!line)
            return Outcome<Number>::failure(FieldFailure(field, missing()));
        const std::optional<double> v = EntryNumber(*line, decimal_);
        if (!v)
            return Outcome<Number>::failure(
                FieldFailure(field, Quoted(TrimBlanks(*line)) + QStringLiteral(" не является числом")));
        return Number{*v, TrimBlanks(*line)};
    }

    static QString missing() { return QStringLiteral("нет значения"); }

private:
    QStringView rest_;
    QChar decimal_;
    qsizetype pos_ = 0;
};

// The seconds of the central meridian, the false easting and the false
// northing into the fields; why not, or nothing when they are read.
std::optional<QString> ReadSecondsAndOffsets(EntryLines &lines, QChar decimal, SystemFields &f)
{
    const Outcome<EntryLines::Number> seconds = lines.nextNumber(kFieldCentralMeridian);
    if (!seconds.ok())
        return seconds.error();
    if (seconds->value < 0 || seconds->value >= kSixty)
        return FieldFailure(kFieldCentralMeridian,
                            QStringLiteral("секунды %1 вне пределов [0; 60)").arg(Quoted(seconds->text)));
    f.S1 = FormatByPattern(seconds->value, patterns::kFieldSeconds, decimal);

    const Outcome<EntryLines::Number> east = lines.nextNumber(kFieldFalseEast);
    if (!east.ok())
        return east.error();
    f.dYmy = FormatByPattern(east->value, patterns::kFieldMetres, decimal);

    const Outcome<EntryLines::Number> north = lines.nextNumber(kFieldFalseNorth);
    if (!north.ok())
        return north.error();
    f.dXmy = FormatByPattern(north->value, patterns::kFieldMetres, decimal);
    return std::nullopt;
}

// The projection type and the zone into the fields; why not, or nothing
// when they are read.
std::optional<QString> ReadTypeAndZone(EntryLines &lines, QChar decimal, SystemFields &f)
{
    const std::optional<QStringView> type = lines.next();
    if (!type)
        return FieldFailure(kFieldProjection, EntryLines::missing());
    f.cUTM = *type == u"UTM-42" ? 1 : 0;

    // The zone may be missing, or its field left empty.
    const std::optional<QStringView> zoneLine = lines.next();
    if (zoneLine && !TrimBlanks(*zoneLine).isEmpty()) {
        const std::optional<int> zone = EntryWholeNumber(*zoneLine, decimal);
        if (!zone)
            return FieldFailure(kFieldZone, Quoted(TrimBlanks(*zoneLine))
                                                + QStringLiteral(" не является целым числом от -32768 до 32767"));
        f.TxZone = QString::number(*zone);
    }
    return std::nullopt;
}

} // namespace

Outcome<SystemFields> ReadSystemParams(QStringView name, QStringView parameterText, QChar decimal)
{
    SystemFields f;
    f.NameMy = name.toString();
    const Outcome<qsizetype> restFrom = ReadDegreesAndMinutes(parameterText, decimal, f);
    if (!restFrom.ok())
        return Outcome<SystemFields>::failure(restFrom.error());
    // The rest, line by line: seconds, false easting, false northing, type, zone.
    EntryLines lines(parameterText.sliced(restFrom.value()), decimal);
    if (std::optional<QString> why = ReadSecondsAndOffsets(lines, decimal, f))
        return Outcome<SystemFields>::failure(*std::move(why));
    if (std::optional<QString> why = ReadTypeAndZone(lines, decimal, f))
        return Outcome<SystemFields>::failure(*std::move(why));
    return f;
}

// Gives arc seconds: 41, 29 and 00.0000 make 41 * 3600 + 29 * 60 + 0 = 149340. A part that cannot
// be read counts as 0 without notice, so the fields need checking beforehand, as LoadUserSystem
// does through ReadSystemParams.
double CentralMeridian(const SystemFields &fields, QChar decimal)
{
    const auto read = [decimal](const QString &text) {
        return ReadNumber(TrimBlanks(text), decimal).value_or(0);
    };
    return read(fields.S1) + read(fields.T1) * kSecondsPerDegree + read(fields.M1) * kSecondsPerMinute;
}

// For 149340, the division by 3600 gives 41.48, cut to 41; the 1740 left over make 29 minutes and
// 0 seconds. trunc cuts toward zero, so the parts of a negative angle are negative or zero and
// still add up to it.
MeridianParts SplitCentralMeridian(double arcSeconds)
{
    MeridianParts p;
    p.degrees = std::trunc(arcSeconds / kSecondsPerDegree);
    p.minutes = std::trunc((arcSeconds - p.degrees * kSecondsPerDegree) / kSecondsPerMinute);
    p.seconds = arcSeconds - p.degrees * kSecondsPerDegree - p.minutes * kSecondsPerMinute;
    return p;
}

SystemFields RecordFields(const QString &name, const CoordSystem &record, QChar decimal)
{
    const MeridianParts cm = SplitCentralMeridian(record.CMeridian);
    // The values go in by position, so their order must follow the members of SystemFields: false
    // easting comes before false northing. The - 1 undoes the + 1 with which BuildUserRecord makes
    // a ProjType from cUTM.
    return {name,
            int(record.ProjType) - 1,
            FormatByPattern(cm.degrees, patterns::kTwoDigits, decimal),
            FormatByPattern(cm.minutes, patterns::kTwoDigits, decimal),
            FormatByPattern(cm.seconds, patterns::kRecordSeconds, decimal),
            FormatByPattern(record.FalseEast, patterns::kRecordMetres, decimal),
            FormatByPattern(record.FalseNorth, patterns::kRecordMetres, decimal),
            QString::number(record.Zone)};
}

// An unreadable false easting or northing does not stop the build: it puts 0 in the record and its
// name in unreadable, so callers must see that list empty before using the record. The central
// meridian comes as an argument and is not read from T1, M1 and S1 here.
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
    // A blank zone is allowed and leaves Zone at its default. Text that is no whole number leaves
    // it there too, but is reported.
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
    // The texts above are written with a point, and only these three hold one to replace.
    for (QString *text : {&f.S1, &f.dYmy, &f.dXmy})
        text->replace(u'.', decimal);
    return f;
}

Outcome<UserSystem> LoadUserSystem(QByteArrayView listFile, QStringView name, QChar decimal)
{
    const SystemList list = LoadSystemList(listFile);
    // The first entry of that name decides: if it is built in or cannot be read, the call fails
    // and a later entry of the same name is not tried.
    for (const SystemEntry &e : list.entries) {
        if (e.name != name)
            continue;
        if (e.main)
            return Outcome<UserSystem>::failure(
                QStringLiteral("\"%1\" is one of the built-in systems; use it as it is").arg(Shortened(name)));
        // The text from ParameterText lives only to the end of this statement. The fields are
        // strings of their own, so nothing points into it afterwards.
        const Outcome<SystemFields> read = ReadSystemParams(e.name, ParameterText(e.parameters), decimal);
        if (!read.ok())
            return Outcome<UserSystem>::failure(QStringLiteral("entry \"%1\": %2").arg(Shortened(name), read.error()));
        // ReadSystemParams has just written the fields with decimal, so both calls here must read
        // them with the same one.
        const UserRecord r = BuildUserRecord(read.value(), CentralMeridian(read.value(), decimal), decimal);
        if (!r.unreadable.isEmpty())
            return Outcome<UserSystem>::failure(
                QStringLiteral("entry \"%1\": no number in %2").arg(Shortened(name), r.unreadable.join(QStringLiteral(", "))));
        return UserSystem{e.name, r.record};
    }
    return Outcome<UserSystem>::failure(QStringLiteral("no system \"%1\" in the list file").arg(Shortened(name)));
}

} // namespace kvadrel
