#include "formats/reader_parts.h"

#include <array>
#include <charconv>

namespace kvadrel::reader_parts {

std::optional<double> ReadFileNumber(QStringView text, bool commaToo)
{
    text = text.trimmed();
    std::array<char, 512> buf;
    if (text.isEmpty() || text.size() >= qsizetype(buf.size()))
        return std::nullopt;
    qsizetype i = 0;
    qsizetype n = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        if (text[0] == u'-')
            buf[n++] = '-';
        ++i;
    }
    const auto digits = [&] {
        const qsizetype from = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            buf[n++] = char(text[i].unicode());
        return i - from;
    };
    qsizetype mantissa = digits();
    if (i < text.size() && (text[i] == u'.' || (commaToo && text[i] == u','))) {
        ++i;
        buf[n++] = '.';
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        buf[n++] = 'e';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            buf[n++] = char(text[i++].unicode());
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(buf.data(), buf.data() + n, value);
    if (ec != std::errc() || end != buf.data() + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kvadrel::reader_parts
