#pragma once

// Helpers for the fuzz targets: the fuzzer's bytes as settings and text.

#include "engine/prompter.h"
#include "engine/settings.h"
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
    bool askYesNo(const QString &, const QString &) override { return bytes_.flag(); }
    void warn(const QString &, const QString &) override {}

private:
    Bytes &bytes_;
};

inline double SmallNumber(Bytes &b) { return (int(b.take()) - 128) * 1000.0 + b.take(); }

// Settings of any kind, user systems included.
inline ConversionSettings AnySettings(Bytes &b)
{
    ConversionSettings s;
    s.source = b.pick(23) - 1; // -1 to 21
    s.target = b.pick(23) - 1;
    s.layoutIn = Layout(b.pick(3));
    s.layoutOut = Layout(b.pick(3));
    s.xyIn = XYNotation(b.pick(3));
    s.xyOut = XYNotation(b.pick(3));
    s.anglesIn = AnglesIn(b.pick(5));
    s.anglesOut = AnglesOut(b.pick(4));
    s.extraLines = QString::number(b.pick(4));
    if (b.pick(8) == 0)
        s.extraLines = QStringLiteral("x");
    s.decimal = b.flag() ? kComma : kPoint;
    s.waypoints.placement = b.pick(9) - 1;
    s.waypoints.transliterate = b.flag();
    if (b.flag()) {
        const auto record = [&b] {
            return CoordSystem{SmallNumber(b), SmallNumber(b) * 10, SmallNumber(b), ProjType(b.pick(3)), b.pick(61) - 30, 0};
        };
        s.users.first = UserSystem{QStringLiteral("U1"), record()};
        if (b.flag())
            s.users.second = UserSystem{QStringLiteral("U2"), record()};
    }
    return s;
}

// A result must never print a number that is none.
inline void CheckNoNonsense(const QString &text)
{
    if (text.contains(u"nan") || text.contains(u"inf"))
        __builtin_trap();
}

} // namespace kvadrel::fuzz
