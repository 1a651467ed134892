#pragma once

// The parts the readers of point files share: where their points go, what
// each reader does, the bounds they keep and how they read a number. For the
// readers in this folder only.

#include "formats/point_file_reader.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace kvadrel::reader_parts {

inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// The longest name, attribute value, text a point is read from, string or
// CSV field taken, in characters: past it a file is refused rather than
// held.
inline constexpr qsizetype kLongestPart = 1024 * 1024;

// How deep elements, or JSON objects and arrays, may be nested: deeper, a
// file is refused rather than its open elements held.
inline constexpr qint64 kDeepestNesting = 1000;

// A number as these files write it: a sign, digits with at most one decimal
// point ("." or, where `commaToo`, ","), an exponent; blanks around. No
// "nan", "inf", hexadecimal or grouping; nothing out of the range of a double.
// Not text/numbers' ReadNumber: these files write exponents and "+", which a point line never holds.
std::optional<double> ReadFileNumber(QStringView text, bool commaToo);

inline QString TooDeep()
{
    return QStringLiteral("вложенность глубже %1 уровней").arg(kDeepestNesting);
}

inline constexpr bool IsAsciiSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The shortest decimal that reads back as the value, never in exponent form
// (the line reader has none); "-0" keeps the sign of a negative zero.
// Not text/numbers' NumberText: that rounds to 15 digits, and a file's value is kept to the bit.
inline void AppendNumber(QString &out, double value, QChar decimal)
{
    if (value == 0 && std::signbit(value)) {
        out += u"-0";
        return;
    }
    const qsizetype from = out.size();
    out += QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (decimal != u'.') {
        for (qsizetype i = from; i < out.size(); ++i) {
            if (out[i] == u'.')
                out[i] = decimal;
        }
    }
}

inline QString PlainNumber(double value)
{
    QString text;
    AppendNumber(text, value, u'.');
    return text;
}

// A name as a point line can hold it: one word, no field separator.
inline void AppendName(QString &out, QStringView given, qint64 number)
{
    const QStringView name = given.trimmed();
    if (name.isEmpty()) {
        out += QString::number(number);
        return;
    }
    for (const QChar c : name)
        out += c == u';' || c.isSpace() || c.category() == QChar::Other_Control ? QChar(u'_') : c;
}

// ---------------------------------------------------------------------------
// Where the points go

class PointSink
{
public:
    explicit PointSink(QChar decimal) : decimal_(decimal) {}

    bool failed() const noexcept { return error_.has_value(); }
    const std::optional<PointFileError> &error() const noexcept { return error_; }
    qint64 points() const noexcept { return points_; }
    qint64 nextNumber() const noexcept { return points_ + 1; }
    // The features or rows that are not points (lines, areas, tracks),
    // passed over.
    qint64 skipped() const noexcept { return skipped_; }
    void skip() noexcept { ++skipped_; }

    void fail(qint64 line, QString reason)
    {
        if (!error_)
            error_ = PointFileError{line, std::move(reason)};
    }

    // Why latitude and longitude, degrees, are not a place on the globe.
    static std::optional<QString> offTheGlobe(double lat, double lon)
    {
        if (!(std::abs(lat) <= 90))
            return QStringLiteral("широта %1 вне пределов ±90°").arg(PlainNumber(lat));
        if (!(std::abs(lon) <= 180))
            return QStringLiteral("долгота %1 вне пределов ±180°").arg(PlainNumber(lon));
        return std::nullopt;
    }

    // False, and the fault set, when the point is not on the globe.
    bool addGeodetic(QStringView name, double lat, double lon, double h, qint64 line, QString &out)
    {
        if (std::optional<QString> fault = offTheGlobe(lat, lon)) {
            fail(line, std::move(*fault));
            return false;
        }
        add(name, lat, lon, h, out);
        return true;
    }

    // A line that is not a point's (a point list passed on as it is).
    void countLine() noexcept { ++points_; }
    // The points after the first `kept` were not handed on after all.
    void forget(qint64 kept) noexcept { points_ = std::min(points_, kept); }

    void add(QStringView name, double a, double b, double h, QString &out)
    {
        AppendName(out, name, nextNumber());
        out += u';';
        AppendNumber(out, a, decimal_);
        out += u';';
        AppendNumber(out, b, decimal_);
        out += u';';
        AppendNumber(out, h, decimal_);
        out += u"\r\n";
        ++points_;
    }

private:
    QChar decimal_;
    qint64 points_ = 0;
    qint64 skipped_ = 0;
    std::optional<PointFileError> error_;
};

class FormatReader
{
public:
    explicit FormatReader(PointSink &sink) : sink_(sink) {}
    virtual ~FormatReader() = default;
    virtual void feed(QByteArrayView bytes, QString &out) = 0;
    virtual void finish(QString &out) = 0;
    virtual bool grid() const noexcept { return false; }
    // The system the file names for its points (a GeoJSON "crs", the datum
    // of an OziExplorer file), by its position; empty where it names none.
    virtual std::optional<int> namedSystem() const noexcept { return std::nullopt; }
    // Whether the bytes fed so far settle grid() and namedSystem(): false
    // while the file may still name its system before its first point.
    virtual bool systemSettled() const noexcept { return true; }
    virtual const CsvHeaderNote *csvHeader() const noexcept { return nullptr; }
    // About where in the file reading is, for a fault without a place of
    // its own.
    virtual qint64 currentLine() const noexcept { return 1; }

protected:
    PointSink &sink_;
};

} // namespace kvadrel::reader_parts
