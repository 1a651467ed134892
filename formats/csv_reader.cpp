#include "formats/csv_reader.h"

#include "text/line_source.h"
#include "text/quoted.h"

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

} // namespace

Outcome<CsvHeader> ReadCsvHeader(QStringView line)
{
    const std::optional<QChar> separator = CsvSeparator(line);
    const QString notPoints = QStringLiteral("в заголовке нет столбцов lat и lon или x и y");
    if (!separator)
        return Outcome<CsvHeader>::failure(notPoints);
    CsvHeader header;
    header.separator = *separator;
    CsvSplitter splitter(*separator, 1, false);
    std::vector<QString> titles;
    const auto take = [&titles](const std::vector<CsvField> &fields, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            titles.push_back(fields[i].text.trimmed());
        return false; // the first record only
    };
    splitter.take(line, take);
    if (splitter.inQuotes())
        return Outcome<CsvHeader>::failure(QStringLiteral("в заголовке не закрыта кавычка"));
    splitter.finish(take);
    header.columns = qsizetype(titles.size());
    header.titled = header.columns;
    while (header.titled > 1 && titles[header.titled - 1].isEmpty())
        --header.titled;
    qsizetype lat = -1, lon = -1, x = -1, y = -1;
    for (qsizetype i = 0; i < header.columns; ++i) {
        const QString t = titles[i].toLower();
        const auto claim = [i](qsizetype &column) {
            if (column < 0)
                column = i;
        };
        if (t == u"name")
            claim(header.name);
        else if (t == u"lat" || t == u"latitude")
            claim(lat);
        else if (t == u"lon" || t == u"long" || t == u"longitude" || t == u"lng")
            claim(lon);
        else if (t == u"h" || t == u"z" || t == u"ele" || t == u"elevation" || t == u"alt" || t == u"altitude" || t == u"height")
            claim(header.h);
        else if (t == u"x")
            claim(x);
        else if (t == u"y")
            claim(y);
    }
    const bool geodetic = lat >= 0 && lon >= 0;
    const bool grid = x >= 0 && y >= 0;
    if (geodetic && grid)
        return Outcome<CsvHeader>::failure(QStringLiteral("в заголовке и lat, lon, и x, y: неясно, какие координаты читать"));
    if (!geodetic && !grid)
        return Outcome<CsvHeader>::failure(notPoints);
    header.grid = grid;
    header.a = grid ? x : lat;
    header.b = grid ? y : lon;
    header.aTitle = titles[header.a];
    header.bTitle = titles[header.b];
    if (header.h >= 0)
        header.hTitle = titles[header.h];
    return header;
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

class CsvPoints final : public FormatReader
{
public:
    using FormatReader::FormatReader;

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
        Outcome<CsvHeader> read = ReadCsvHeader(headerLine_);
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
        if (!number(h.a, h.aTitle, a) || !number(h.b, h.bTitle, b))
            return false;
        if (h.h >= 0 && !QStringView(fields[h.h].text).trimmed().isEmpty() && !number(h.h, h.hTitle, height))
            return false;
        const QStringView name = h.name >= 0 ? QStringView(fields[h.name].text) : QStringView();
        if (h.grid) {
            sink_.add(name, a, b, height, out);
            return true;
        }
        return sink_.addGeodetic(name, a, b, height, fields[h.a].line, out);
    }

    FileText fileText_;
    QString text_;      // decoded, reused from piece to piece
    QString headerLine_;
    qint64 headerLineNo_ = 1;
    bool afterCr_ = false;
    std::optional<CsvHeader> header_;
    std::optional<CsvSplitter> splitter_;
};

} // namespace

std::unique_ptr<FormatReader> MakeCsvReader(PointSink &sink)
{
    return std::make_unique<CsvPoints>(sink);
}

} // namespace kvadrel::reader_parts
