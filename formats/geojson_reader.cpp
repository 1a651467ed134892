// GeoJSON: its Point and MultiPoint geometries as point lines, read a
// feature at a time where the file allows it.

#include "formats/geojson_reader.h"

#include "text/quoted.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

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

// The names GeoJSON files give WGS-84 by, in longitude and latitude as the
// coordinates of GeoJSON stand (GDAL writes the first for EPSG:4326).
bool IsWgs84Name(QStringView name)
{
    for (const QStringView known : {u"urn:ogc:def:crs:OGC:1.3:CRS84", u"urn:ogc:def:crs:OGC::CRS84", u"EPSG:4326",
                                    u"urn:ogc:def:crs:EPSG::4326"}) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Why the "crs" member of a file's root does not give WGS-84; empty when it
// does, or when there is none (RFC 7946 has none: WGS-84).
QString ForeignCrs(const QJsonObject &root)
{
    const QJsonValue crs = root.value(u"crs");
    if (crs.isUndefined() || crs.isNull())
        return {};
    const QJsonObject properties = crs.toObject().value(u"properties").toObject();
    QString name = properties.value(u"name").toString();
    if (name.isEmpty())
        name = properties.value(u"href").toString();
    if (name.isEmpty())
        name = QString::fromUtf8(QJsonDocument(QJsonArray{crs}).toJson(QJsonDocument::Compact).chopped(1).sliced(1));
    else if (crs.toObject().value(u"type").toString() == u"name" && IsWgs84Name(name))
        return {};
    return QStringLiteral("система координат файла %1 не WGS-84").arg(Quoted(name));
}

// GeoJSON read as its bytes come. A FeatureCollection whose "type" comes
// before its "features" (as every program writes it) is read a feature at a
// time: the bytes of each element of "features" are parsed by themselves
// and their points handed on, so that a file of any size is read in the
// memory of its largest feature. Any other file (a Feature, a bare geometry,
// "features" before "type") is held and parsed whole at its end. Faults are
// told as a parse of the whole file tells them, at the same lines.
class GeoJsonPoints final : public FormatReader
{
public:
    using FormatReader::FormatReader;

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
        }
    }

    qint64 currentLine() const noexcept override { return line_; }

private:
    enum class Mode {
        Hold,     // all bytes kept, until "features" may be read element by element
        Elements, // in the array of features
        Tail,     // after it: kept, and parsed at the end
        Fault,    // a byte out of place between features, and a few after it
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
            hold(c);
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
        }
        countLine(c);
    }

    // Before the features: every byte kept, and the root's member names
    // followed until "features" opens its array.
    void hold(char c)
    {
        const bool inString = inString_;
        const qsizetype depth = qsizetype(open_.size());
        const bool outside = structure(c);
        if (sink_.failed())
            return;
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
        if (const QString foreign = ForeignCrs(root); !foreign.isEmpty()) {
            sink_.fail(LineAt(before, JsonLocator(before).offsetOf({{QStringLiteral("crs"), -1}})), foreign);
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
        if (const QString foreign = ForeignCrs(document.object()); !foreign.isEmpty())
            sink_.fail(tailLine_ - 1 + LineAt(tail_, JsonLocator(rest).offsetOf({{QStringLiteral("crs"), -1}}) - open.size()),
                       foreign);
    }

    // A file held whole: parsed at its end.
    void whole(QString &out)
    {
        located_ = bytes_;
        locatedLine_ = 1;
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes_, &parse);
        if (parse.error != QJsonParseError::NoError) {
            sink_.fail(LineAt(bytes_, parse.offset), QStringLiteral("ошибка JSON: %1").arg(parse.errorString()));
            return;
        }
        if (!document.isObject()) {
            sink_.fail(fault(), QStringLiteral("в файле GeoJSON не объект"));
            return;
        }
        const QJsonObject root = document.object();
        if (const QString foreign = ForeignCrs(root); !foreign.isEmpty()) {
            into(u"crs");
            sink_.fail(fault(), foreign);
            return;
        }
        const QString type = root.value(u"type").toString();
        if (type == u"FeatureCollection") {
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
        } else if (type == u"Feature") {
            feature(root, out);
        } else if (isGeometry(type)) {
            geometry(root, QString(), out);
        } else {
            into(u"type");
            sink_.fail(fault(), root.contains(u"type") ? QStringLiteral("тип %1 не из GeoJSON").arg(Quoted(type))
                                                       : QStringLiteral("у объекта GeoJSON нет поля type"));
        }
        bytes_.clear();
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
        QString name;
        const QJsonValue given = object.value(u"properties").toObject().value(u"name");
        if (given.isString())
            name = given.toString();
        else if (given.isDouble())
            name = QString::number(given.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (name.size() > kLongestPart) {
            into(u"properties");
            into(u"name");
            sink_.fail(fault(), QStringLiteral("имя точки длиннее %1 знаков").arg(kLongestPart));
            return;
        }
        const QJsonValue geometryValue = object.value(u"geometry");
        if (!geometryValue.isObject())
            return; // a feature without a place
        into(u"geometry");
        geometry(geometryValue.toObject(), name, lines);
        up();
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

    // [lon, lat] or [lon, lat, h]; members past the third are not ours.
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
        if (std::optional<QString> reason = PointSink::offTheGlobe(v[1], v[0])) {
            sink_.fail(fault(), std::move(*reason));
            return;
        }
        sink_.add(name, v[1], v[0], v[2], lines);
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
