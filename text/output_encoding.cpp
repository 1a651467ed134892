#include "text/output_encoding.h"

#include "text/cp1251.h"

#include <QChar>

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvadrel {

namespace {

// Copies the plain characters (below 0x80, neither CR nor LF) from the start
// of `s` to `d` as bytes, eight at a time where the processor can; moves `d`
// past them and returns how many there were. Eight bytes are written at `d`
// whenever eight characters are left, however few of them are plain.
inline qsizetype AsciiRun(const char16_t *s, qsizetype size, unsigned char *&d) noexcept
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf));
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_andnot_si128(ends, plain))) & 0xFFFF;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(units, units));
        if (others != 0) {
            const int taken = std::countr_zero(others) / 2; // two mask bits a character
            d += taken;
            return i + taken;
        }
        d += 8;
    }
#endif
    for (; i < size && s[i] < 0x80 && s[i] != u'\r' && s[i] != u'\n'; ++i)
        *d++ = static_cast<unsigned char>(s[i]);
    return i;
}

// UTF-8 in one pass, CR LF as LF unless `crlf`, the line ends counted.
void AppendUtf8(EncodedOutput &e, QStringView text, bool crlf)
{
    const char16_t *s = text.utf16();
    const qsizetype size = text.size();
    QByteArray &out = e.bytes;
    const qsizetype start = out.size();
    out.resize(start + 3 * size); // UTF-16 unit: at most three bytes
    auto *d = reinterpret_cast<unsigned char *>(out.data()) + start;
    for (qsizetype i = 0; i < size; ++i) {
        // Runs of plain characters, the most of any list, go eight at a time.
        i += AsciiRun(s + i, size - i, d);
        if (i >= size)
            break;
        const char16_t c = s[i];
        if (c < 0x80) {
            if (c == u'\r' && !crlf && i + 1 < size && s[i + 1] == u'\n')
                continue;
            if (c == u'\n')
                ++e.lineEnds;
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(c, s[i + 1]);
            ++i;
            *d++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate: as Qt writes it.
            const QByteArray q = QStringView(&s[i], 1).toUtf8();
            std::memcpy(d, q.constData(), std::size_t(q.size()));
            d += q.size();
        }
    }
    out.truncate(reinterpret_cast<char *>(d) - out.constData());
    // The room for three bytes a character is given back: the bytes wait
    // to be written, a batch's worth at every thread.
    out.squeeze();
}

} // namespace

EncodedOutput EncodeOutput(QStringView text, bool crlf, bool cp1251)
{
    EncodedOutput e;
    if (!cp1251) {
        AppendUtf8(e, text, crlf);
        return e;
    }
    const qsizetype bad = FirstNotInCp1251(text);
    if (bad >= 0) {
        const qsizetype lineStart = bad == 0 ? 0 : text.lastIndexOf(u'\n', bad - 1) + 1;
        const char32_t c = text[bad].isHighSurrogate() && bad + 1 < text.size() && text[bad + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(text[bad], text[bad + 1])
            : text[bad].unicode();
        text = text.first(lineStart);
        e.unencodable = Unencodable{text.count(u'\n') + 1, c};
    }
    e.bytes = EncodeCp1251(text);
    e.lineEnds = e.bytes.count('\n');
    if (!crlf) {
        // CR LF to LF, in place: both are single bytes in the code page.
        char *data = e.bytes.data();
        qsizetype to = 0;
        const qsizetype size = e.bytes.size();
        for (qsizetype from = 0; from < size; ++from) {
            if (data[from] == '\r' && from + 1 < size && data[from + 1] == '\n')
                continue;
            data[to++] = data[from];
        }
        e.bytes.truncate(to);
    }
    return e;
}

} // namespace kvadrel
