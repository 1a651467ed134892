#pragma once

// Helpers for the fuzz targets: the fuzzer's bytes as settings and text.

#include "engine/prompter.h"
#include "engine/settings.h"
#include "formats/point_writers.h"
#include "text/text_decoding.h"

#include <cstddef>
#include <cstdint>

namespace kvadrel::fuzz {

// Takes values off the front of the fuzzer's bytes; zeros when they run out.
class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t take() { return pos_ < size_ ? data_[pos_++] : 0; }
    int pick(int n) { return n > 0 ? take() % n : 0; }
    bool flag() { return take() & 1; }

    // What is left, as the bytes of a file.
    QByteArrayView restBytes() const
    {
        return {reinterpret_cast<const char *>(data_ + pos_), qsizetype(size_ - pos_)};
    }

    // What is left, as a file's text with CR LF line ends.
    QString rest() const
    {
        const QByteArrayView bytes(reinterpret_cast<const char *>(data_ + pos_), qsizetype(size_ - pos_));
        return WithCrLf(DecodeTextFile(bytes));
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Answers Yes or No from the bytes.
class BytePrompter final : public Prompter
{
public:
    explicit BytePrompter(Bytes &bytes) : bytes_(bytes) {}
    bool askYesNo(const QString &, const QString &, const QString &) override { return bytes_.flag(); }
    void warn(const QString &, const QString &) override {}

private:
    Bytes &bytes_;
};

inline double SmallNumber(Bytes &b) { return (int(b.take()) - 128) * 1000.0 + b.take(); }

// Settings of any kind, user systems included.
inline ConversionSettings AnySettings(Bytes &b)
{
    ConversionSettings s;
    // -1 to 21, then the systems of today's datums.
    const auto system = [&b] {
        const int p = b.pick(23 + CatalogueCount()) - 1;
        return p <= kSecondUserPosition ? p : kCatalogueFirst + p - kSecondUserPosition - 1;
    };
    s.source = system();
    s.target = system();
    s.layoutIn = Layout(b.pick(3));
    s.layoutOut = Layout(b.pick(3));
    s.xyIn = XYNotation(b.pick(3));
    s.xyOut = XYNotation(b.pick(3));
    s.anglesIn = AnglesIn(b.pick(5));
    s.anglesOut = AnglesOut(b.pick(4));
    s.extraLines = double(b.pick(4));
    if (b.pick(8) == 0)
        s.extraLines = ExtraLinesCount(u"x", s.decimal);
    s.decimal = b.flag() ? kComma : kPoint;
    WaypointSettings waypoints;
    waypoints.placement = b.pick(9) - 1;
    waypoints.transliterate = b.flag();
    s.writers = PointWriters(PointFileFormat::Text, waypoints);
    if (b.flag()) {
        const auto record = [&b] {
            return CoordSystem{SmallNumber(b), SmallNumber(b) * 10, SmallNumber(b), ProjType(b.pick(3)), b.pick(61) - 30, 0};
        };
        s.users.first = UserSystem{QStringLiteral("U1"), record()};
        if (b.flag())
            s.users.second = UserSystem{QStringLiteral("U2"), record()};
    }
    s.gostDatum = b.flag();
    return s;
}

// Where a result's lines hold names, which are the user's text and may well
// read "info" or "nan".
enum class Names {
    None,
    FirstField,  // before the first TAB: a list with names, the inverse problem's "A-B"
    BeforeSheet, // before "; ": the sheet task's names
    Waypoints,   // the second comma-separated field of every record
};

// A result must never print a number that is none.
inline void CheckNoNonsense(const QString &text, Names names)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString numbers = lines[i];
        if (names == Names::FirstField && numbers.contains(u'\t'))
            numbers = numbers.sliced(numbers.indexOf(u'\t') + 1);
        else if (names == Names::BeforeSheet && numbers.contains(u"; "))
            numbers = numbers.sliced(numbers.indexOf(u"; ") + 2);
        else if (names == Names::Waypoints && i >= 4) {
            QStringList fields = numbers.split(u',');
            if (fields.size() > 1)
                fields.removeAt(1);
            numbers = fields.join(u',');
        }
        if (numbers.contains(u"nan") || numbers.contains(u"inf"))
            __builtin_trap();
    }
}

// The names of a conversion's output.
inline Names OutputNames(const ConversionSettings &s)
{
    if (SystemAt(s.target, s.users).ProjType == ProjType::Geodetic && s.anglesOut == AnglesOut::Ozi)
        return Names::Waypoints;
    return s.layoutOut == Layout::NameXYH ? Names::FirstField : Names::None;
}

} // namespace kvadrel::fuzz
