#include "formats/csv_reader.h"

#include "text/line_source.h"
#include "text/quoted.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kvadrel::reader_parts {

namespace {

// One field of a CSV record.
struct CsvField
{
    QString text;
    qint64 line = 0;     // where it begins
    bool quoted = false;
};

// The records of RFC 4180: fields split at the separator, those in double
// quotes may hold it, line ends and "" for a quote. A blank before an opening
// quote and text after a closing one are taken as they are, as spreadsheets
// do.
class CsvSplitter
{
public:
    CsvSplitter(QChar separator, qint64 firstLine, bool afterCr)
        : separator_(separator), line_(firstLine), afterCr_(afterCr)
    {
    }

    // Calls `record(fields, count)` at the end of each record that is not
    // blank; stops when it returns false.
    template <typename Record>
    bool take(QStringView text, Record &&record)
    {
        for (const QChar c : text) {
            if (afterCr_) {
                afterCr_ = false;
                if (c == u'\n') {
                    if (state_ == State::Quoted)
                        field().text += c;
                    continue;
                }
            }
            const bool lineEnd = c == u'\n' || c == u'\r';
            bool go = true;
            switch (state_) {
            case State::Quoted:
                if (c == u'"')
                    state_ = State::QuoteInQuoted;
                else
                    field().text += c;
                break;
            case State::QuoteInQuoted:
                if (c == u'"') {
                    field().text += c;
                    state_ = State::Quoted;
                } else {
                    state_ = State::AfterQuoted;
                    go = plain(c, lineEnd, record);
                }
                break;
            case State::FieldStart:
                begin();
                if (c == u'"') {
                    field().text.resize(0);
                    field().quoted = true;
                    state_ = State::Quoted;
                } else if (c == u' ' || (c == u'\t' && separator_ != u'\t')) {
                    field().text += c; // perhaps before a quote
                } else {
                    state_ = State::Plain;
                    go = plain(c, lineEnd, record);
                }
                break;
            case State::Plain:
            case State::AfterQuoted:
                go = plain(c, lineEnd, record);
                break;
            }
            if (lineEnd) {
                ++line_;
                afterCr_ = c == u'\r';
            }
            if (!go)
                return false;
            if (started_ && fields_[count_].text.size() > kLongestPart) {
                tooLong_ = fields_[count_].line;
                return false;
            }
        }
        return true;
    }

    // Where a field longer than kLongestPart begins.
    std::optional<qint64> tooLong() const noexcept { return tooLong_; }

    // The end of the text: a last record without a line end.
    template <typename Record>
    void finish(Record &&record)
    {
        if (count_ > 0 || started_)
            endRecord(record);
    }

    bool inQuotes() const noexcept { return state_ == State::Quoted; }
    // The line of the field being read: where an open quote was opened.
    qint64 fieldLine() const noexcept { return started_ ? fields_[count_].line : line_; }

private:
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterQuoted };

    CsvField &field()
    {
        if (qsizetype(fields_.size()) <= count_)
            fields_.resize(count_ + 1);
        return fields_[count_];
    }

    void begin()
    {
        if (started_)
            return;
        started_ = true;
        CsvField &f = field();
        f.text.resize(0);
        f.line = line_;
        f.quoted = false;
    }

    template <typename Record>
    bool plain(QChar c, bool lineEnd, Record &record)
    {
        if (c == separator_) {
            begin();
            ++count_;
            started_ = false;
            state_ = State::FieldStart;
            return true;
        }
        if (lineEnd)
            return endRecord(record);
        field().text += c;
        return true;
    }

    template <typename Record>
    bool endRecord(Record &record)
    {
        begin();
        const qsizetype count = count_ + 1;
        count_ = 0;
        started_ = false;
        state_ = State::FieldStart;
        for (qsizetype i = 0; i < count; ++i) {
            if (fields_[i].quoted || !fields_[i].text.trimmed().isEmpty())
                return record(fields_, count);
        }
        return true; // a blank line, or a row of empty cells
    }

    QChar separator_;
    std::optional<qint64> tooLong_;
    std::vector<CsvField> fields_; // kept from record to record, with their buffers
    qsizetype count_ = 0;          // fields of the record already ended
    bool started_ = false;         // fields_[count_] has begun
    State state_ = State::FieldStart;
    qint64 line_;
    bool afterCr_;
};

// The first of "," ";" TAB outside quotes.
std::optional<QChar> CsvSeparator(QStringView line)
{
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c == u';' || c == u'\t'))
            return c;
    }
    return std::nullopt;
}

QString NoColumns()
{
    return QStringLiteral("в заголовке нет столбцов lat и lon или x и y");
}

} // namespace

Outcome<CsvTitles> ReadCsvTitles(QStringView line)
{
    const std::optional<QChar> separator = CsvSeparator(line);
    if (!separator)
        return Outcome<CsvTitles>::failure(NoColumns());
    CsvTitles read;
    read.separator = *separator;
    CsvSplitter splitter(*separator, 1, false);
    const auto take = [&read](const std::vector<CsvField> &fields, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            read.titles.push_back(fields[i].text.trimmed());
        return false; // the first record only
    };
    splitter.take(line, take);
    if (splitter.inQuotes())
        return Outcome<CsvTitles>::failure(QStringLiteral("в заголовке не закрыта кавычка"));
    splitter.finish(take);
    return read;
}

namespace {

// What the titles of a header name, each the first column of its kind, and
// whether a kind comes more than once.
struct TitledColumns
{
    qsizetype name = -1, lat = -1, lon = -1, northing = -1, easting = -1, x = -1, y = -1, h = -1, wkt = -1;
    bool repeated = false;
};

// `ownXY`: X and Y in upper case too are the northing and the easting, as
// the list and a spreadsheet of a Russian locale write them with ";" or TAB.
qsizetype *KindOf(TitledColumns &c, const QString &title, bool ownXY)
{
    // Lower-case x and y are this program's own header of before (and of
    // --csv-columns xy): x the northing, y the easting. GDAL writes X and Y
    // in upper case with "," between them: the easting and the northing.
    if (title == u"x" || (ownXY && title == u"X"))
        return &c.northing;
    if (title == u"y" || (ownXY && title == u"Y"))
        return &c.easting;
    const QString t = title.toLower();
    if (t == u"name")
        return &c.name;
    if (t == u"lat" || t == u"latitude")
        return &c.lat;
    if (t == u"lon" || t == u"long" || t == u"longitude" || t == u"lng")
        return &c.lon;
    if (t == u"northing")
        return &c.northing;
    if (t == u"easting")
        return &c.easting;
    if (t == u"h" || t == u"z" || t == u"ele" || t == u"elevation" || t == u"alt" || t == u"altitude" || t == u"height")
        return &c.h;
    if (t == u"x")
        return &c.x;
    if (t == u"y")
        return &c.y;
    if (t == u"wkt")
        return &c.wkt;
    return nullptr;
}

TitledColumns FindColumns(const std::vector<QString> &titles, QChar separator)
{
    const bool ownXY = separator != u',';
    TitledColumns c;
    for (qsizetype i = 0; i < qsizetype(titles.size()); ++i) {
        if (qsizetype *column = KindOf(c, titles[i], ownXY)) {
            c.repeated = c.repeated || *column >= 0;
            if (*column < 0)
                *column = i;
        }
    }
    return c;
}

// The column of a title chosen, letter case aside; -1 when none has it.
qsizetype ChosenColumn(const std::vector<QString> &titles, const QString &chosen)
{
    for (qsizetype i = 0; i < qsizetype(titles.size()); ++i) {
        if (titles[i].compare(chosen, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The columns of the coordinates by the header's own titles, in the order of
// ChooseCsvColumns, if it names any. X and Y: b the easting or longitude, a
// the northing or latitude, whichever they are.
void TakeCoordinates(const TitledColumns &c, bool gridXY, CsvHeader &header)
{
    if (c.lat >= 0 && c.lon >= 0) {
        header.a = c.lat;
        header.b = c.lon;
    } else if (c.northing >= 0 && c.easting >= 0) {
        header.a = c.northing;
        header.b = c.easting;
        header.grid = true;
    } else if (c.x >= 0 && c.y >= 0) {
        header.a = c.y;
        header.b = c.x;
        header.grid = gridXY;
        header.bySystem = true;
        header.geometryColumns = true;
    } else if (c.wkt >= 0) {
        header.wkt = c.wkt;
        header.grid = gridXY;
        header.bySystem = true;
    }
}

// Whether the header names more than one way to read its points.
bool ReadsMoreWays(const TitledColumns &c)
{
    const int ways = int(c.lat >= 0 && c.lon >= 0) + int(c.northing >= 0 && c.easting >= 0) + int(c.x >= 0 && c.y >= 0)
        + int(c.wkt >= 0);
    return ways > 1 || c.repeated;
}

// Where a header keeps the column of a role: X, the easting or longitude, is b.
qsizetype &ColumnOf(CsvHeader &header, CsvRole role)
{
    switch (role) {
    case CsvRole::X: return header.b;
    case CsvRole::Y: return header.a;
    case CsvRole::H: return header.h;
    case CsvRole::Name: break;
    }
    return header.name;
}

// Whether X and Y chosen are a grid's as their titles say, when they are
// longitude and latitude or easting and northing; empty when they do not.
std::optional<bool> ChosenGrid(const std::vector<QString> &titles, const CsvHeader &header)
{
    if (header.a < 0 || header.b < 0)
        return std::nullopt;
    TitledColumns y, x;
    const qsizetype *yKind = KindOf(y, titles[header.a], false);
    const qsizetype *xKind = KindOf(x, titles[header.b], false);
    if (yKind == &y.lat && xKind == &x.lon)
        return false;
    if (yKind == &y.northing && xKind == &x.easting)
        return true;
    return std::nullopt;
}

// The titles of the columns a header was read by.
CsvColumns ColumnsOf(const CsvHeader &header, const std::vector<QString> &titles)
{
    CsvColumns c;
    const auto title = [&titles](qsizetype column) { return column >= 0 ? titles[column] : QString(); };
    c.x = title(header.wkt >= 0 ? -1 : header.b);
    c.y = title(header.wkt >= 0 ? -1 : header.a);
    c.h = title(header.h);
    c.name = title(header.name);
    return c;
}

} // namespace

Outcome<CsvHeader> ChooseCsvColumns(const CsvTitles &read, const CsvReading &reading, CsvHeaderNote &note)
{
    const std::vector<QString> &titles = read.titles;
    note.titles = QStringList(titles.begin(), titles.end());
    CsvHeader header;
    header.separator = read.separator;
    header.columns = qsizetype(titles.size());
    header.titled = header.columns;
    while (header.titled > 1 && titles[header.titled - 1].isEmpty())
        --header.titled;
    const TitledColumns c = FindColumns(titles, read.separator);
    note.unclear = ReadsMoreWays(c);
    TakeCoordinates(c, reading.gridXY, header);
    header.name = c.name;
    header.h = c.h;
    // The titles chosen take their roles over.
    for (const CsvRole role : {CsvRole::X, CsvRole::Y, CsvRole::H, CsvRole::Name}) {
        const QString &chosen = reading.columns[role];
        if (chosen.isEmpty())
            continue;
        const qsizetype column = ChosenColumn(titles, chosen);
        if (column < 0) {
            note.missing = role;
            return Outcome<CsvHeader>::failure(QStringLiteral("в заголовке нет столбца %1").arg(Quoted(chosen)));
        }
        ColumnOf(header, role) = column;
    }
    if (!reading.columns.x.isEmpty() || !reading.columns.y.isEmpty()) {
        header.wkt = -1;
        header.geometryColumns = false;
        const std::optional<bool> said = ChosenGrid(titles, header);
        header.grid = said.value_or(reading.gridXY);
        header.bySystem = !said;
    }
    if (header.wkt < 0 && (header.a < 0 || header.b < 0)) {
        note.unclear = true;
        return Outcome<CsvHeader>::failure(NoColumns());
    }
    if (header.wkt >= 0) {
        header.wktTitle = titles[header.wkt];
    } else {
        header.aTitle = titles[header.a];
        header.bTitle = titles[header.b];
    }
    if (header.h >= 0)
        header.hTitle = titles[header.h];
    note.read = ColumnsOf(header, titles);
    note.bySystem = header.bySystem;
    return header;
}

Outcome<CsvHeader> ReadCsvHeader(QStringView line, const CsvReading &reading)
{
    const Outcome<CsvTitles> titles = ReadCsvTitles(line);
    if (!titles.ok())
        return Outcome<CsvHeader>::failure(titles.error());
    CsvHeaderNote note;
    return ChooseCsvColumns(titles.value(), reading, note);
}

namespace {

// The geometry types of WKT (ISO 19125 and SQL/MM) other than POINT.
bool IsOtherGeometry(QStringView word)
{
    static constexpr std::array<QStringView, 16> kOthers{
        u"LINESTRING", u"POLYGON", u"MULTIPOINT", u"MULTILINESTRING", u"MULTIPOLYGON", u"GEOMETRYCOLLECTION",
        u"CIRCULARSTRING", u"COMPOUNDCURVE", u"CURVEPOLYGON", u"MULTICURVE", u"MULTISURFACE", u"CURVE",
        u"SURFACE", u"POLYHEDRALSURFACE", u"TIN", u"TRIANGLE"};
    return std::any_of(kOthers.begin(), kOthers.end(),
                       [word](QStringView other) { return word.compare(other, Qt::CaseInsensitive) == 0; });
}

// The word at `pos` (letters only), `pos` moved past it and the blanks after.
QStringView NextWord(QStringView text, qsizetype &pos)
{
    const qsizetype from = pos;
    while (pos < text.size() && text[pos].isLetter())
        ++pos;
    const QStringView word = text.sliced(from, pos - from);
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return word;
}

// The numbers of "(a b [c [d]])" that end the text, for a point of
// `dimensions` ("", "Z", "M" or "ZM").
Outcome<WktGeometry> PointCoordinates(QStringView text, QStringView dimensions)
{
    const auto bad = [] { return Outcome<WktGeometry>::failure(QStringLiteral("не точка WKT")); };
    if (!text.startsWith(u'(') || !text.endsWith(u')'))
        return bad();
    std::vector<double> numbers;
    const QStringView inside = text.sliced(1, text.size() - 2);
    for (qsizetype pos = 0; pos < inside.size();) {
        if (inside[pos].isSpace()) {
            ++pos;
            continue;
        }
        const qsizetype from = pos;
        while (pos < inside.size() && !inside[pos].isSpace())
            ++pos;
        const std::optional<double> n = ReadFileNumber(inside.sliced(from, pos - from), false);
        if (!n || numbers.size() == 4)
            return bad();
        numbers.push_back(*n);
    }
    const bool m = dimensions.contains(u'M', Qt::CaseInsensitive);
    const bool z = dimensions.contains(u'Z', Qt::CaseInsensitive);
    const std::size_t wanted = 2 + std::size_t(z) + std::size_t(m);
    // A point of three numbers without a word is GDAL's older 2.5D "POINT (a b c)".
    if (numbers.size() != wanted && !(dimensions.isEmpty() && numbers.size() == 3))
        return bad();
    WktGeometry point;
    point.point = true;
    point.first = numbers[0];
    point.second = numbers[1];
    if (numbers.size() > 2 && !(m && !z))
        point.height = numbers[2];
    return point;
}

} // namespace

Outcome<WktGeometry> ReadWktGeometry(QStringView text)
{
    const QStringView geometry = text.trimmed();
    if (geometry.isEmpty())
        return WktGeometry{};
    qsizetype pos = 0;
    const QStringView type = NextWord(geometry, pos);
    if (IsOtherGeometry(type))
        return WktGeometry{};
    if (type.compare(u"POINT", Qt::CaseInsensitive) != 0)
        return Outcome<WktGeometry>::failure(QStringLiteral("не геометрия WKT"));
    qsizetype after = pos;
    QStringView dimensions = NextWord(geometry, after);
    if (dimensions.compare(u"Z", Qt::CaseInsensitive) == 0 || dimensions.compare(u"M", Qt::CaseInsensitive) == 0
        || dimensions.compare(u"ZM", Qt::CaseInsensitive) == 0)
        pos = after;
    else
        dimensions = {};
    const QStringView rest = geometry.sliced(pos);
    if (rest.compare(u"EMPTY", Qt::CaseInsensitive) == 0)
        return WktGeometry{};
    return PointCoordinates(rest, dimensions);
}

namespace {

// "1 поле", "3 поля", "5 полей".
QString FieldCount(qsizetype n)
{
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const char16_t *word = (tens >= 11 && tens <= 14) || units == 0 || units >= 5 ? u"полей"
                           : units == 1                                           ? u"поле"
                                                                                  : u"поля";
    return QString::number(n) + u' ' + QString::fromUtf16(word);
}

bool Blank(const CsvField &f)
{
    return QStringView(f.text).trimmed().isEmpty();
}

class CsvPoints final : public FormatReader
{
public:
    CsvPoints(PointSink &sink, CsvReading reading) : FormatReader(sink), reading_(std::move(reading)) {}

    void feed(QByteArrayView bytes, QString &out) override
    {
        text_.resize(0);
        fileText_.feed(bytes, text_);
        take(text_, out);
    }

    void finish(QString &out) override
    {
        text_.resize(0);
        fileText_.finish(text_);
        take(text_, out);
        if (sink_.failed())
            return;
        if (!header_ && !takeHeader())
            return;
        if (!header_) {
            sink_.fail(headerLineNo_, QStringLiteral("в файле нет строки заголовка"));
            return;
        }
        if (splitter_->inQuotes()) {
            const qint64 at = splitter_->fieldLine();
            sink_.fail(at, QStringLiteral("кавычка, открытая в строке %1, не закрыта").arg(at));
            return;
        }
        splitter_->finish([this, &out](const std::vector<CsvField> &fields, qsizetype count) {
            return record(fields, count, out);
        });
    }

    bool grid() const noexcept override { return header_ && header_->grid; }
    const CsvHeaderNote *csvHeader() const noexcept override { return note_ ? &*note_ : nullptr; }
    qint64 currentLine() const noexcept override { return splitter_ ? splitter_->fieldLine() : headerLineNo_; }

private:
    void take(QStringView text, QString &out)
    {
        if (sink_.failed())
            return;
        qsizetype pos = 0;
        // The header is the first line that is not blank.
        while (!header_ && pos < text.size()) {
            if (afterCr_) {
                afterCr_ = false;
                if (text[pos] == u'\n') {
                    ++pos;
                    continue;
                }
            }
            const qsizetype end = FindLineEnd(text, pos);
            if (end < 0) {
                headerLine_ += text.sliced(pos);
                if (headerLine_.size() > kLongestPart)
                    sink_.fail(headerLineNo_, QStringLiteral("строка заголовка длиннее %1 знаков").arg(kLongestPart));
                return;
            }
            headerLine_ += text.sliced(pos, end - pos);
            if (headerLine_.size() > kLongestPart) {
                sink_.fail(headerLineNo_, QStringLiteral("строка заголовка длиннее %1 знаков").arg(kLongestPart));
                return;
            }
            afterCr_ = text[end] == u'\r';
            pos = end + 1;
            if (!takeHeader())
                return;
        }
        if (!header_)
            return;
        splitter_->take(text.sliced(pos), [this, &out](const std::vector<CsvField> &fields, qsizetype count) {
            return record(fields, count, out);
        });
        if (const std::optional<qint64> at = splitter_->tooLong(); at && !sink_.failed())
            sink_.fail(*at, QStringLiteral("поле длиннее %1 знаков").arg(kLongestPart));
    }

    // The header line collected, or a blank line before it; false at a fault.
    bool takeHeader()
    {
        if (headerLine_.trimmed().isEmpty()) {
            headerLine_.resize(0);
            ++headerLineNo_;
            return true;
        }
        const Outcome<CsvTitles> titles = ReadCsvTitles(headerLine_);
        if (!titles.ok()) {
            sink_.fail(headerLineNo_, titles.error());
            return false;
        }
        note_.emplace();
        Outcome<CsvHeader> read = ChooseCsvColumns(titles.value(), reading_, *note_);
        if (!read.ok()) {
            sink_.fail(headerLineNo_, read.error());
            return false;
        }
        header_ = std::move(read.value());
        splitter_.emplace(header_->separator, headerLineNo_ + 1, afterCr_);
        headerLine_ = QString();
        return true;
    }

    bool record(const std::vector<CsvField> &fields, qsizetype count, QString &out)
    {
        const CsvHeader &h = *header_;
        if (count > h.columns || count < h.titled) {
            sink_.fail(fields[0].line, QStringLiteral("в строке %1, а в заголовке %2").arg(FieldCount(count)).arg(h.columns));
            return false;
        }
        const bool commaToo = h.separator != u',';
        const auto number = [&](qsizetype column, const QString &title, double &value) {
            const CsvField &f = fields[column];
            const QStringView text = QStringView(f.text).trimmed();
            if (text.isEmpty()) {
                sink_.fail(f.line, QStringLiteral("нет числа в столбце %1").arg(title));
                return false;
            }
            const std::optional<double> read = ReadFileNumber(text, commaToo);
            if (!read) {
                sink_.fail(f.line, QStringLiteral("%1 в столбце %2 не является числом").arg(Quoted(text), title));
                return false;
            }
            value = *read;
            return true;
        };
        double a = 0, b = 0, height = 0;
        qint64 line = fields[0].line;
        if (h.wkt >= 0) {
            const std::optional<WktGeometry> point = geometry(fields[h.wkt]);
            if (!point)
                return false;
            if (!point->point) {
                sink_.skip();
                return true;
            }
            a = point->second;
            b = point->first;
            height = point->height.value_or(0);
            line = fields[h.wkt].line;
        } else {
            if (h.geometryColumns && Blank(fields[h.a]) && Blank(fields[h.b])) {
                sink_.skip();
                return true;
            }
            if (!number(h.a, h.aTitle, a) || !number(h.b, h.bTitle, b))
                return false;
            line = fields[h.a].line;
        }
        if (h.h >= 0 && !QStringView(fields[h.h].text).trimmed().isEmpty() && !number(h.h, h.hTitle, height))
            return false;
        const QStringView name = h.name >= 0 ? QStringView(fields[h.name].text) : QStringView();
        if (h.grid) {
            sink_.add(name, a, b, height, out);
            return true;
        }
        return sink_.addGeodetic(name, a, b, height, line, out);
    }

    // The geometry of a WKT field; empty, and the fault set, when it is none.
    std::optional<WktGeometry> geometry(const CsvField &f)
    {
        Outcome<WktGeometry> read = ReadWktGeometry(f.text);
        if (!read.ok()) {
            sink_.fail(f.line, QStringLiteral("%1 в столбце %2: %3")
                                   .arg(Quoted(QStringView(f.text).trimmed()), header_->wktTitle, read.error()));
            return std::nullopt;
        }
        return read.value();
    }

    CsvReading reading_;
    std::optional<CsvHeaderNote> note_;
    FileText fileText_;
    QString text_;      // decoded, reused from piece to piece
    QString headerLine_;
    qint64 headerLineNo_ = 1;
    bool afterCr_ = false;
    std::optional<CsvHeader> header_;
    std::optional<CsvSplitter> splitter_;
};

} // namespace

std::unique_ptr<FormatReader> MakeCsvReader(PointSink &sink, CsvReading reading)
{
    return std::make_unique<CsvPoints>(sink, std::move(reading));
}

} // namespace kvadrel::reader_parts
