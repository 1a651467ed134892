// GeoJSON: its Point and MultiPoint geometries as point lines, read a
// feature at a time where the file allows it, a record at a time in a
// sequence.

#include "formats/geojson_reader.h"

#include "engine/coord_system.h"
#include "text/quoted.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <array>
#include <vector>

namespace kvadrel::reader_parts {

namespace {

// The line a byte of the file is on.
qint64 LineAt(QByteArrayView bytes, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    qint64 line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// One step down into a JSON value: a member by name, or an array element.
struct JsonStep
{
    QString key;
    qsizetype index = -1; // an element when not negative
};

// Where a value of a valid JSON text begins, found by its path: QJsonDocument
// keeps no positions, and only a fault needs one.
class JsonLocator
{
public:
    explicit JsonLocator(QByteArrayView json) : json_(json) {}

    qsizetype offsetOf(const std::vector<JsonStep> &path)
    {
        qsizetype pos = json_.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
        pos = skipSpace(pos);
        for (const JsonStep &step : path) {
            const qsizetype found = step.index >= 0 ? element(pos, step.index) : member(pos, step.key);
            if (found < 0)
                return pos; // the path no longer matches: the nearest value found
            pos = found;
        }
        return pos;
    }

private:
    char at(qsizetype pos) const { return pos < json_.size() ? json_[pos] : '\0'; }

    qsizetype skipSpace(qsizetype pos) const
    {
        while (pos < json_.size() && IsAsciiSpace(json_[pos]))
            ++pos;
        return pos;
    }

    qsizetype skipString(qsizetype pos) const
    {
        for (++pos; pos < json_.size() && json_[pos] != '"'; ++pos) {
            if (json_[pos] == '\\')
                ++pos;
        }
        return pos + 1;
    }

    qsizetype skipValue(qsizetype pos) const
    {
        if (at(pos) == '"')
            return skipString(pos);
        if (at(pos) != '{' && at(pos) != '[') {
            while (pos < json_.size() && !IsAsciiSpace(json_[pos]) && json_[pos] != ',' && json_[pos] != ']' && json_[pos] != '}')
                ++pos;
            return pos;
        }
        int depth = 0;
        do {
            const char c = at(pos);
            if (c == '"') {
                pos = skipString(pos);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++pos;
        } while (depth > 0 && pos < json_.size());
        return pos;
    }

    // The value of the member named `key` (the last such member, as
    // QJsonDocument keeps the last), or -1.
    qsizetype member(qsizetype pos, const QString &key) const
    {
        if (at(pos) != '{')
            return -1;
        qsizetype found = -1;
        pos = skipSpace(pos + 1);
        while (at(pos) == '"') {
            const qsizetype keyEnd = skipString(pos);
            const qsizetype value = skipSpace(skipSpace(keyEnd) + 1); // past ":"
            if (keyText(json_.sliced(pos, keyEnd - pos)) == key)
                found = value;
            pos = skipSpace(skipValue(value));
            if (at(pos) != ',')
                break;
            pos = skipSpace(pos + 1);
        }
        return found;
    }

    qsizetype element(qsizetype pos, qsizetype index) const
    {
        if (at(pos) != '[')
            return -1;
        pos = skipSpace(pos + 1);
        for (qsizetype i = 0; i < index; ++i) {
            pos = skipSpace(skipValue(pos));
            if (at(pos) != ',')
                return -1;
            pos = skipSpace(pos + 1);
        }
        return pos;
    }

    static QString keyText(QByteArrayView quoted)
    {
        if (!quoted.contains('\\'))
            return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
        const QByteArray array = '[' + quoted.toByteArray() + ']';
        return QJsonDocument::fromJson(array).array().at(0).toString();
    }

    QByteArrayView json_;
};

// The EPSG codes of WGS-84 latitude and longitude, without and with the
// height: GeoJSON's coordinates are longitude and latitude for both.
constexpr int kWgs84Code = 4326;
constexpr int kWgs84HeightCode = 4979;

// Whether a crs name is OGC's CRS84, WGS-84 in longitude and latitude (GDAL
// writes it for EPSG:4326).
bool IsCrs84(const QString &name)
{
    static const QRegularExpression crs84(
        QStringLiteral("^(?:urn:ogc:def:crs:OGC:[0-9.]*:|OGC::?|https?://www\\.opengis\\.net/def/crs/OGC/[0-9.]+/)CRS84$"),
        QRegularExpression::CaseInsensitiveOption);
    return crs84.match(name).hasMatch();
}

// The EPSG code a crs name gives ("urn:ogc:def:crs:EPSG::28407",
// "EPSG:28407", "http://www.opengis.net/def/crs/EPSG/0/28407"), or 0.
int EpsgCodeOfName(const QString &name)
{
    static const QRegularExpression epsg(
        QStringLiteral("^(?:urn:ogc:def:crs:EPSG:[0-9.]*:|EPSG::?|https?://www\\.opengis\\.net/def/crs/EPSG/[0-9.]+/)"
                       "([0-9]{1,9})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = epsg.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The code of the old form {"type":"EPSG","properties":{"code":N}}, or 0.
int EpsgCodeOfValue(const QJsonValue &code)
{
    if (code.isString())
        return EpsgCodeOfName(QStringLiteral("EPSG:") + code.toString());
    const double value = code.toDouble();
    return code.isDouble() && value >= 1 && value < 1e9 && value == std::floor(value) ? int(value) : 0;
}

// A "crs" member as a message names it: its name, its link, or its JSON.
QString CrsText(const QJsonValue &crs)
{
    const QJsonObject properties = crs.toObject().value(u"properties").toObject();
    QString name = properties.value(u"name").toString();
    if (name.isEmpty())
        name = properties.value(u"href").toString();
    if (name.isEmpty())
        name = QString::fromUtf8(QJsonDocument(QJsonArray{crs}).toJson(QJsonDocument::Compact).chopped(1).sliced(1));
    return name;
}

} // namespace

GeoJsonCrs ReadGeoJsonCrs(const QJsonValue &crs)
{
    if (crs.isUndefined() || crs.isNull())
        return {}; // RFC 7946 has none: WGS-84
    const QJsonObject object = crs.toObject();
    const QJsonObject properties = object.value(u"properties").toObject();
    const QString type = object.value(u"type").toString();
    const QString name = properties.value(u"name").toString();
    int code = 0;
    if (type == u"name") {
        if (IsCrs84(name))
            return {};
        code = EpsgCodeOfName(name);
    } else if (type == u"EPSG") {
        code = EpsgCodeOfValue(properties.value(u"code"));
    }
    if (code == kWgs84Code || code == kWgs84HeightCode)
        return {};
    if (const std::optional<int> position = code > 0 ? SystemOfEpsgCode(code) : std::nullopt)
        return {*position == kWgs84Position ? std::nullopt : position, {}};
    return {std::nullopt, CrsText(crs)};
}

namespace {

// Why a "crs" the program has no system of is refused.
QString UnknownCrs(const GeoJsonCrs &named)
{
    return QStringLiteral("система координат файла %1 программе не известна").arg(Quoted(named.unknown));
}

// How the coordinates of a GeoJSON position are taken in the system its
// file names.
enum class PositionKind {
    Geodetic,   // [lon, lat(, h)]
    Grid,       // [easting, northing(, h)]: the program's X is the northing
    Geocentric, // [X, Y, Z], all three
};

PositionKind KindOf(const std::optional<int> &system)
{
    if (!system)
        return PositionKind::Geodetic;
    switch (SystemAt(*system, {}).ProjType) {
    case ProjType::Geodetic:
        return PositionKind::Geodetic;
    case ProjType::Geocentric:
        return PositionKind::Geocentric;
    default:
        return PositionKind::Grid;
    }
}

// The character RFC 8142 leads each record of a GeoJSON text sequence with.
constexpr char kRecordSeparator = '\x1E';

// GeoJSON read as its bytes come. A FeatureCollection whose "type" comes
// before its "features" (as every program writes it) is read a feature at a
// time: the bytes of each element of "features" are parsed by themselves
// and their points handed on, so that a file of any size is read in the
// memory of its largest feature. Any other file (a Feature, a bare geometry,
// "features" before "type") is held and parsed whole at its end. Faults are
// told as a parse of the whole file tells them, at the same lines. A file
// led by RS, or whose first object is followed by another, is a sequence:
// each record (a Feature or a geometry) parsed by itself as it ends.
// The "crs" the file names before its points is their system.
class GeoJsonPoints final : public FormatReader
{
public:
    using FormatReader::FormatReader;

    bool grid() const noexcept override { return kind_ != PositionKind::Geodetic; }
    std::optional<int> namedSystem() const noexcept override { return system_; }
    // A held file names its system anywhere in it; a sequence in its first
    // record, a FeatureCollection before its features.
    bool systemSettled() const noexcept override
    {
        return mode_ != Mode::Hold && (mode_ != Mode::Sequence || records_ > 0);
    }

    void feed(QByteArrayView bytes, QString &out) override
    {
        for (qsizetype i = 0; i < bytes.size() && !sink_.failed(); ++i)
            take(bytes[i], out);
    }

    void finish(QString &out) override
    {
        if (sink_.failed())
            return;
        switch (mode_) {
        case Mode::Hold:
            return whole(out);
        case Mode::Elements:
            if (inElement_ && elementKind_ == ElementKind::Scalar) {
                endElement(out); // a number or word ended by the end
                if (sink_.failed())
                    return;
            }
            if (inElement_) {
                // Cut short inside the element: the parser says where.
                QJsonParseError parse{};
                QJsonDocument::fromJson('[' + element_, &parse);
                sink_.fail(elementLine_ - 1 + LineAt(element_, parse.offset - 1),
                           QStringLiteral("ошибка JSON: %1").arg(parse.errorString()));
                return;
            }
            return syntaxError({});
        case Mode::Tail:
            return tail();
        case Mode::Fault:
            return tellSyntaxError();
        case Mode::Sequence:
            if (inRecord_)
                endRecord(out); // the last record, cut short or not
            return;
        }
    }

    qint64 currentLine() const noexcept override { return line_; }

private:
    enum class Mode {
        Hold,     // all bytes kept, until "features" may be read element by element
        Elements, // in the array of features
        Tail,     // after it: kept, and parsed at the end
        Fault,    // a byte out of place between features, and a few after it
        Sequence, // records, each parsed as it ends
    };
    // How many bytes from a byte out of place the parser is shown.
    static constexpr qsizetype kFaultContext = 32;
    enum class ElementKind { Container, String, Scalar };

    static bool IsScalarByte(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-'
               || c == '.';
    }

    // The line of the byte about to be taken: a CR counts once the byte
    // after it shows it is no CR LF.
    qint64 lineHere(char next) const noexcept { return line_ + (afterCr_ && next != '\n' ? 1 : 0); }

    void countLine(char c) noexcept
    {
        if (afterCr_ && c != '\n')
            ++line_;
        if (c == '\n')
            ++line_;
        afterCr_ = c == '\r';
    }

    // Strings, and the objects and arrays open: what every mode follows.
    // False when the byte is in a string.
    bool structure(char c)
    {
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inString_ = false;
            return false;
        }
        if (c == '"') {
            inString_ = true;
            return false;
        }
        if (c == '{' || c == '[') {
            open_.push_back(c);
            if (qint64(open_.size()) > kDeepestNesting)
                sink_.fail(lineHere(c), TooDeep());
        } else if ((c == '}' || c == ']') && !open_.empty()) {
            open_.pop_back();
        }
        return true;
    }

    void take(char c, QString &out)
    {
        switch (mode_) {
        case Mode::Hold:
            hold(c, out);
            break;
        case Mode::Elements:
            elements(c, out);
            break;
        case Mode::Tail:
            tail_.append(c);
            break;
        case Mode::Fault:
            faultBytes_.append(c);
            if (faultBytes_.size() >= kFaultContext)
                tellSyntaxError();
            break;
        case Mode::Sequence:
            sequence(c, out);
            break;
        }
        countLine(c);
    }

    // Before the features: every byte kept, and the root's member names
    // followed until "features" opens its array. RS before the root, or an
    // object after it, makes the file a sequence.
    void hold(char c, QString &out)
    {
        if (rootEnd_ > 0 && !IsAsciiSpace(c)) {
            if (c == '{' || c == kRecordSeparator)
                return startSequence(c, out);
            rootEnd_ = 0; // what follows the root: the parse of the whole tells it
        }
        if (c == kRecordSeparator && !rootOpened_) {
            mode_ = Mode::Sequence;
            return;
        }
        const bool inString = inString_;
        const qsizetype depth = qsizetype(open_.size());
        const bool outside = structure(c);
        if (sink_.failed())
            return;
        if (depth == 1 && outside && c == '}' && open_.empty() && rootOpened_)
            rootEnd_ = bytes_.size() + 1; // the root ends with this byte
        if (!tried_ && depth == 1) {
            if (!inString && c == '"' && afterKeyStart_) {
                key_.resize(0); // a member's name begins
                inKey_ = true;
                afterKeyStart_ = false;
            } else if (inKey_ && !inString_) {
                inKey_ = false; // and ends
                afterKey_ = true;
            } else if (inKey_) {
                if (key_.size() < 16)
                    key_.append(c);
            } else if (outside && !IsAsciiSpace(c)) {
                if (afterKey_ && c == ':') {
                    afterColon_ = key_ == "features";
                } else if (afterColon_ && c == '[') {
                    tried_ = true;
                    if (startElements())
                        return;
                } else {
                    afterColon_ = false;
                }
                afterKey_ = false;
                afterKeyStart_ = c == ',';
            }
        }
        if (depth == 0 && c == '{' && outside)
            afterKeyStart_ = true; // the root opens
        rootOpened_ = rootOpened_ || (outside && !IsAsciiSpace(c) && !kUtf8Bom.contains(c));
        bytes_.append(c);
    }

    // At the "[" of the root's features: read them one by one when the root
    // before them is a FeatureCollection of WGS-84; false to go on holding.
    bool startElements()
    {
        QJsonParseError parse{};
        const QByteArray before = bytes_ + "[]}";
        const QJsonDocument document = QJsonDocument::fromJson(before, &parse);
        if (parse.error != QJsonParseError::NoError || !document.isObject())
            return false; // the whole file tells its fault
        const QJsonObject root = document.object();
        if (root.value(u"type").toString() != u"FeatureCollection")
            return false;
        if (const QString fault = takeCrs(root.value(u"crs")); !fault.isEmpty()) {
            sink_.fail(LineAt(before, JsonLocator(before).offsetOf({{QStringLiteral("crs"), -1}})), fault);
            return true;
        }
        mode_ = Mode::Elements;
        bytes_ = QByteArray();
        return true;
    }

    void elements(char c, QString &out)
    {
        if (inElement_) {
            if (elementKind_ == ElementKind::Scalar && !IsScalarByte(c)) {
                endElement(out);
                if (sink_.failed())
                    return;
                // and the byte is looked at between elements, below
            } else {
                element_.append(c);
                const qsizetype depth = qsizetype(open_.size());
                const bool wasInString = inString_;
                structure(c);
                if (sink_.failed())
                    return;
                const bool ends = elementKind_ == ElementKind::String ? wasInString && !inString_
                                                                      : !wasInString && (c == '}' || c == ']') && depth == kFeaturesDepth + 1;
                if (ends)
                    endElement(out);
                return;
            }
        }
        if (IsAsciiSpace(c))
            return;
        if (c == ',' && !expectElement_) {
            expectElement_ = true;
            afterComma_ = true;
            return;
        }
        if (c == ']' && !afterComma_) {
            structure(c);
            mode_ = Mode::Tail;
            tailLine_ = line_;
            return;
        }
        const bool valueStart = c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't'
                                || c == 'f' || c == 'n';
        if (!expectElement_ || !valueStart)
            return syntaxError(c);
        inElement_ = true;
        elementLine_ = lineHere(c);
        elementKind_ = c == '"' ? ElementKind::String : IsScalarByte(c) ? ElementKind::Scalar : ElementKind::Container;
        element_.append(c);
        structure(c);
    }

    void endElement(QString &out)
    {
        inElement_ = false;
        expectElement_ = false;
        afterComma_ = false;
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson('[' + element_ + ']', &parse);
        if (parse.error != QJsonParseError::NoError) {
            sink_.fail(elementLine_ - 1 + LineAt(element_, parse.offset - 1),
                       QStringLiteral("ошибка JSON: %1").arg(parse.errorString()));
            return;
        }
        located_ = element_;
        locatedLine_ = elementLine_;
        path_.clear();
        feature(document.array().at(0), out);
        ++index_;
        located_ = {};
        if (element_.capacity() > kLongestPart)
            element_ = QByteArray();
        else
            element_.resize(0);
    }

    // A byte out of place between the features (none at the end): told as
    // the parser tells it, at its line, once it has seen what follows.
    void syntaxError(std::optional<char> c)
    {
        faultLine_ = c ? lineHere(*c) : lineHere('\0');
        faultBytes_ = index_ == 0 ? "[" : afterComma_ ? "[0," : "[0 ";
        faultPrefix_ = faultBytes_.size();
        if (!c)
            return tellSyntaxError();
        faultBytes_ += *c;
        mode_ = Mode::Fault;
    }

    void tellSyntaxError()
    {
        QJsonParseError parse{};
        QJsonDocument::fromJson(faultBytes_, &parse);
        const QString reason = parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("illegal value");
        // The parser tells the place after the byte, perhaps on a later line.
        const QByteArrayView after = QByteArrayView(faultBytes_).sliced(faultPrefix_);
        sink_.fail(faultLine_ - 1 + LineAt(after, parse.offset - faultPrefix_), QStringLiteral("ошибка JSON: %1").arg(reason));
    }

    // What follows the features, to the end of the root and the file.
    void tail()
    {
        const QByteArray open = "{\"features\":[]";
        const QByteArray rest = open + tail_;
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(rest, &parse);
        if (parse.error != QJsonParseError::NoError) {
            sink_.fail(tailLine_ - 1 + LineAt(tail_, parse.offset - open.size()),
                       QStringLiteral("ошибка JSON: %1").arg(parse.errorString()));
            return;
        }
        if (const QString fault = lateCrs(document.object().value(u"crs")); !fault.isEmpty())
            sink_.fail(tailLine_ - 1 + LineAt(tail_, JsonLocator(rest).offsetOf({{QStringLiteral("crs"), -1}}) - open.size()),
                       fault);
    }

    // The system a "crs" names, before the points it is for: that of the
    // file, or of its first record; a later record's must be the same. The
    // fault, or empty.
    QString takeCrs(const QJsonValue &crs)
    {
        const GeoJsonCrs named = ReadGeoJsonCrs(crs);
        if (!named.unknown.isEmpty())
            return UnknownCrs(named);
        if (records_ == 0) {
            system_ = named.system;
            kind_ = KindOf(system_);
        } else if (!crs.isUndefined() && named.system != system_) {
            return QStringLiteral("система координат %1 не та, что у записей до неё").arg(Quoted(CrsText(crs)));
        }
        return {};
    }

    // A "crs" after the features, of points already given: right only when
    // it names the system they were read in.
    QString lateCrs(const QJsonValue &crs) const
    {
        if (crs.isUndefined())
            return {};
        const GeoJsonCrs named = ReadGeoJsonCrs(crs);
        if (!named.unknown.isEmpty())
            return UnknownCrs(named);
        if (named.system != system_)
            return QStringLiteral("система координат файла %1 названа после точек, а не перед features")
                .arg(Quoted(CrsText(crs)));
        return {};
    }

    // A file held whole: parsed at its end.
    void whole(QString &out)
    {
        document(bytes_, 1, out);
        bytes_.clear();
    }

    // The root held was the first record of a sequence; `c` begins the next.
    void startSequence(char c, QString &out)
    {
        QByteArray first = std::exchange(bytes_, {});
        first.truncate(rootEnd_);
        rootEnd_ = 0;
        mode_ = Mode::Sequence;
        document(first, 1, out);
        ++records_;
        located_ = {};
        if (!sink_.failed())
            sequence(c, out);
    }

    // A byte of a sequence: a record begins at its first byte past blanks
    // and RS, and ends with its object or array, at an RS (cut short), or,
    // when it is neither, at the end of its line.
    void sequence(char c, QString &out)
    {
        if (!inRecord_) {
            if (IsAsciiSpace(c) || c == kRecordSeparator)
                return;
            inRecord_ = true;
            recordLine_ = lineHere(c);
            recordIsContainer_ = c == '{' || c == '[';
        } else if (c == kRecordSeparator || (!recordIsContainer_ && (c == '\n' || c == '\r'))) {
            return endRecord(out);
        }
        record_.append(c);
        if (!recordIsContainer_)
            return;
        const bool wasInString = inString_;
        structure(c);
        if (!sink_.failed() && !wasInString && (c == '}' || c == ']') && open_.empty())
            endRecord(out);
    }

    void endRecord(QString &out)
    {
        inRecord_ = false;
        open_.clear();
        inString_ = escaped_ = false;
        document(record_, recordLine_, out);
        ++records_;
        located_ = {};
        if (record_.capacity() > kLongestPart)
            record_ = QByteArray();
        else
            record_.resize(0);
    }

    // A GeoJSON text parsed whole: all of a file, or a record of a sequence
    // that begins at `firstLine`.
    void document(const QByteArray &bytes, qint64 firstLine, QString &out)
    {
        located_ = bytes;
        locatedLine_ = firstLine;
        path_.clear();
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
        if (parse.error != QJsonParseError::NoError) {
            sink_.fail(firstLine - 1 + LineAt(bytes, parse.offset), QStringLiteral("ошибка JSON: %1").arg(parse.errorString()));
            return;
        }
        if (!document.isObject()) {
            sink_.fail(fault(), QStringLiteral("в файле GeoJSON не объект"));
            return;
        }
        const QJsonObject root = document.object();
        if (const QString crsFault = takeCrs(root.value(u"crs")); !crsFault.isEmpty()) {
            into(u"crs");
            sink_.fail(fault(), crsFault);
            return;
        }
        const QString type = root.value(u"type").toString();
        if (type == u"FeatureCollection") {
            collection(root, out);
        } else if (type == u"Feature") {
            feature(root, out);
        } else if (isGeometry(type)) {
            const qint64 before = sink_.points();
            geometry(root, QString(), out);
            countSkipped(before);
        } else {
            into(u"type");
            sink_.fail(fault(), root.contains(u"type") ? QStringLiteral("тип %1 не из GeoJSON").arg(Quoted(type))
                                                       : QStringLiteral("у объекта GeoJSON нет поля type"));
        }
    }

    void collection(const QJsonObject &root, QString &out)
    {
        const QJsonValue features = root.value(u"features");
        into(u"features");
        if (!features.isArray()) {
            sink_.fail(fault(), QStringLiteral("у FeatureCollection нет массива features"));
            return;
        }
        const QJsonArray array = features.toArray();
        for (qsizetype i = 0; i < array.size() && !sink_.failed(); ++i) {
            path_.push_back({{}, i});
            feature(array.at(i), out);
            path_.pop_back();
        }
    }

    // A feature, or a geometry standing for one, that gave no point: a
    // line, an area, or no geometry at all.
    void countSkipped(qint64 pointsBefore)
    {
        if (!sink_.failed() && sink_.points() == pointsBefore)
            sink_.skip();
    }

    static bool isGeometry(QStringView type)
    {
        for (const QStringView known : {u"Point", u"MultiPoint", u"LineString", u"MultiLineString", u"Polygon",
                                        u"MultiPolygon", u"GeometryCollection"}) {
            if (type == known)
                return true;
        }
        return false;
    }

    void into(QStringView key) { path_.push_back({key.toString(), -1}); }
    void up() { path_.pop_back(); }
    qint64 fault() { return locatedLine_ - 1 + LineAt(located_, JsonLocator(located_).offsetOf(path_)); }

    void feature(const QJsonValue &value, QString &lines)
    {
        if (!value.isObject()) {
            sink_.fail(fault(), QStringLiteral("элемент features не объект"));
            return;
        }
        const QJsonObject object = value.toObject();
        const QJsonObject properties = object.value(u"properties").toObject();
        // As GIS programs write it: "name", "Name" or "NAME", the first there is.
        QString name;
        QStringView key;
        for (const QStringView nameKey : {u"name", u"Name", u"NAME"}) {
            const QJsonValue given = properties.value(nameKey);
            if (given.isString())
                name = given.toString();
            else if (given.isDouble())
                name = QString::number(given.toDouble(), 'g', QLocale::FloatingPointShortest);
            else
                continue;
            key = nameKey;
            break;
        }
        if (name.size() > kLongestPart) {
            into(u"properties");
            into(key);
            sink_.fail(fault(), QStringLiteral("имя точки длиннее %1 знаков").arg(kLongestPart));
            return;
        }
        const qint64 before = sink_.points();
        const QJsonValue geometryValue = object.value(u"geometry");
        if (geometryValue.isObject()) {
            into(u"geometry");
            geometry(geometryValue.toObject(), name, lines);
            up();
        }
        countSkipped(before); // a feature without a place too
    }

    void geometry(const QJsonObject &object, const QString &name, QString &lines)
    {
        const QString type = object.value(u"type").toString();
        const QJsonValue coordinates = object.value(u"coordinates");
        if (type == u"Point") {
            into(u"coordinates");
            position(coordinates, name, lines);
            up();
        } else if (type == u"MultiPoint") {
            into(u"coordinates");
            if (!coordinates.isArray()) {
                sink_.fail(fault(), QStringLiteral("coordinates у MultiPoint не массив"));
                return;
            }
            const QJsonArray array = coordinates.toArray();
            for (qsizetype i = 0; i < array.size() && !sink_.failed(); ++i) {
                path_.push_back({{}, i});
                position(array.at(i), name, lines);
                path_.pop_back();
            }
            up();
        } else if (type == u"GeometryCollection") {
            into(u"geometries");
            const QJsonArray array = object.value(u"geometries").toArray();
            for (qsizetype i = 0; i < array.size() && !sink_.failed(); ++i) {
                path_.push_back({{}, i});
                geometry(array.at(i).toObject(), name, lines);
                path_.pop_back();
            }
            up();
        }
    }

    // [lon, lat] or [lon, lat, h], [easting, northing(, h)] of a grid,
    // [X, Y, Z] geocentric; members past the third are not ours.
    void position(const QJsonValue &value, const QString &name, QString &lines)
    {
        const QJsonArray array = value.toArray();
        if (value.isArray() && array.isEmpty())
            return; // an empty geometry
        if (!value.isArray() || array.size() < 2) {
            sink_.fail(fault(), value.isArray() ? QStringLiteral("в координатах точки одно число, а нужны долгота и широта")
                                                : QStringLiteral("координаты точки не массив чисел"));
            return;
        }
        std::array<double, 3> v{};
        for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 3); ++i) {
            if (!array.at(i).isDouble()) {
                path_.push_back({{}, i});
                sink_.fail(fault(), QStringLiteral("в координатах точки не число"));
                return;
            }
            v[i] = array.at(i).toDouble();
        }
        if (!std::isfinite(v[2])) {
            sink_.fail(fault(), QStringLiteral("высота точки не конечное число"));
            return;
        }
        if (kind_ == PositionKind::Geodetic) {
            if (std::optional<QString> reason = PointSink::offTheGlobe(v[1], v[0])) {
                sink_.fail(fault(), std::move(*reason));
                return;
            }
        } else if (!std::isfinite(v[0]) || !std::isfinite(v[1])) {
            sink_.fail(fault(), QStringLiteral("в координатах точки не конечное число"));
            return;
        }
        if (kind_ == PositionKind::Geocentric) {
            if (array.size() < 3) {
                sink_.fail(fault(), QStringLiteral("у точки нет Z: геоцентрические координаты — три числа X, Y и Z"));
                return;
            }
            sink_.add(name, v[0], v[1], v[2], lines);
            return;
        }
        sink_.add(name, v[1], v[0], v[2], lines); // the northing first: the program's X
    }

    // The depth of the array of features: in the root object.
    static constexpr qsizetype kFeaturesDepth = 2;

    Mode mode_ = Mode::Hold;
    std::vector<char> open_; // "{" and "[" not yet closed
    bool inString_ = false;
    bool escaped_ = false;
    qint64 line_ = 1;        // of the byte about to be taken, but for a CR before it
    bool afterCr_ = false;
    // The root's member names, while held.
    bool tried_ = false;     // "features" has been met
    bool afterKeyStart_ = false;
    bool inKey_ = false;
    bool afterKey_ = false;
    bool afterColon_ = false;
    QByteArray key_;
    // The features, one by one.
    bool inElement_ = false;
    ElementKind elementKind_ = ElementKind::Container;
    QByteArray element_;
    qint64 elementLine_ = 0;
    bool expectElement_ = true;
    bool afterComma_ = false;
    qint64 index_ = 0;
    QByteArray tail_;
    qint64 tailLine_ = 0;
    QByteArray faultBytes_; // what the parser is shown of it
    qsizetype faultPrefix_ = 0;
    qint64 faultLine_ = 0;
    QByteArray bytes_;       // held
    bool rootOpened_ = false; // the first byte of the root has come
    qsizetype rootEnd_ = 0;  // in bytes_, past the root held, while blanks follow it; else 0
    // A sequence's records.
    bool inRecord_ = false;
    bool recordIsContainer_ = false;
    QByteArray record_;
    qint64 recordLine_ = 0;
    qint64 records_ = 0;     // parsed, of a sequence or of the file
    // The system the file names, and how its positions are taken.
    std::optional<int> system_;
    PositionKind kind_ = PositionKind::Geodetic;
    // The text the values read stand in, for the lines of faults.
    QByteArray located_;
    qint64 locatedLine_ = 1;
    std::vector<JsonStep> path_;
};

} // namespace

std::unique_ptr<FormatReader> MakeGeoJsonReader(PointSink &sink)
{
    return std::make_unique<GeoJsonPoints>(sink);
}

} // namespace kvadrel::reader_parts
