#include "text/cp1251.h"

#include <array>
#include <optional>

namespace kvadrel {

namespace {

// Bytes 0x80 to 0xFF. 0x98 has no character in the code page; it is kept as
// U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// А (U+0410) to я (U+044F) stand in order at bytes 0xC0 to 0xFF.
constexpr char16_t kCapitalA = 0x0410;
constexpr char16_t kLettersAtoYa = 64;
constexpr unsigned kByteOfCapitalA = 0xC0;
static_assert(kHighHalf[kByteOfCapitalA - 0x80] == kCapitalA && kHighHalf[0x7F] == kCapitalA + kLettersAtoYa - 1);

// The upper half's bytes by their characters below U+0500 (where all but a
// few of them are), 0 for none: a look-up, not a search, for "°", "№", "«".
constexpr char16_t kTableEnd = 0x0500;
constexpr std::array<unsigned char, kTableEnd> kByteBelow0500 = [] {
    std::array<unsigned char, kTableEnd> bytes{};
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] < kTableEnd)
            bytes[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
    return bytes;
}();

// The byte of a UTF-16 unit; none for a unit the code page does not hold
// (the halves of a surrogate pair included).
std::optional<char> ByteOf(char16_t u)
{
    if (u < 0x80)
        return static_cast<char>(u);
    if (u >= kCapitalA && u < kCapitalA + kLettersAtoYa)
        return static_cast<char>(kByteOfCapitalA + (u - kCapitalA)); // А to я, the common case
    if (u < kTableEnd) {
        if (const unsigned char b = kByteBelow0500[u])
            return static_cast<char>(b);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString DecodeCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u < 0x80 ? char16_t(u) : kHighHalf[u - 0x80]);
    }
    return text;
}

QByteArray EncodeCp1251(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text)
        *out++ = ByteOf(c.unicode()).value_or('?');
    return bytes;
}

qsizetype FirstNotInCp1251(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!ByteOf(text[i].unicode()))
            return i;
    }
    return -1;
}

bool InCp1251(char16_t unit) noexcept { return ByteOf(unit).has_value(); }

} // namespace kvadrel
