#include "text/text_decoding.h"

#include "text/cp1251.h"

#include <QStringDecoder>

namespace kvadrel {

namespace {

// Valid UTF-8 as text; a byte-order mark in it is the character U+FEFF.
QString FromUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

// The length of the well-formed UTF-8 sequence at p, whose first byte is
// 0x80 or above; 0 when there is none (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
qsizetype Utf8SequenceAt(const uchar *p, const uchar *end) noexcept
{
    const auto continues = [&](qsizetype k, uchar low = 0x80, uchar high = 0xBF) {
        return k < end - p && p[k] >= low && p[k] <= high;
    };
    const uchar lead = *p;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF)
        return continues(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && continues(2) ? 3 : 0;
    if (lead >= 0xF0 && lead <= 0xF4)
        return continues(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && continues(2) && continues(3)
            ? 4
            : 0;
    return 0;
}

constexpr bool IsLineEnd(uchar c) noexcept { return c == '\n' || c == '\r'; }

} // namespace

DecodedText DecodeText(QByteArrayView bytes)
{
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // One byte-order mark is dropped here; a second one is text.
    const QByteArrayView body = bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes;

    // Most files are valid UTF-8 as a whole.
    {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString whole = utf8.decode(body);
        if (!utf8.hasError())
            return {std::move(whole), FileEncoding::Utf8};
    }

    // Otherwise line by line: a list put together from several files, or a
    // mark before Windows-1251 text, keeps every line that is UTF-8 (of the
    // characters Windows-1251 holds) as it was written. CR and LF are the same bytes in both encodings and never part
    // of a UTF-8 sequence, so lines are cut at them. Runs of lines of one
    // encoding are decoded at once.
    QString text;
    qsizetype runStart = 0;
    bool runIsUtf8 = true;
    const auto flush = [&](qsizetype end) {
        QString decoded = runIsUtf8 ? FromUtf8(body.sliced(runStart, end - runStart))
                                    : DecodeCp1251(body.sliced(runStart, end - runStart));
        if (text.isEmpty())
            text = std::move(decoded); // the whole file, most often
        else
            text += decoded;
        runStart = end;
    };
    const auto *const begin = reinterpret_cast<const uchar *>(body.data());
    const uchar *const end = begin + body.size();
    const uchar *p = begin;
    while (p < end) {
        const uchar *const lineStart = p;
        bool utf8 = true;
        bool hasHighBytes = false;
        while (p < end && !IsLineEnd(*p)) {
            if (*p < 0x80) {
                ++p;
            } else if (const qsizetype n = utf8 ? Utf8SequenceAt(p, end) : 0) {
                hasHighBytes = true;
                p += n;
            } else {
                utf8 = false;
                ++p;
            }
        }
        // Windows-1251 text can be valid UTF-8 by chance: a capital letter
        // followed by "№", "°", "«" or "ё" ("П№1" is the bytes of "Ϲ1"). Such
        // readings give letters the code page does not hold, where a user's
        // own UTF-8 line in a Russian list has none.
        if (utf8 && hasHighBytes)
            utf8 = FirstNotInCp1251(FromUtf8(body.sliced(lineStart - begin, p - lineStart))) < 0;
        while (p < end && IsLineEnd(*p))
            ++p;
        if (utf8 != runIsUtf8) {
            if (lineStart - begin > runStart)
                flush(lineStart - begin);
            runIsUtf8 = utf8;
        }
    }
    flush(body.size());
    return {std::move(text), FileEncoding::Cp1251};
}

QString DecodeTextFile(QByteArrayView bytes)
{
    return DecodeText(bytes).text;
}

QString WithCrLf(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype runStart = 0; // characters since the last line end, copied in one go
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out += text.sliced(runStart, i - runStart);
        out += u"\r\n";
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    out += text.sliced(runStart);
    return out;
}

QString WithLf(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype cr = text.indexOf(u"\r\n"); cr >= 0; cr = text.indexOf(u"\r\n", runStart)) {
        out += text.sliced(runStart, cr - runStart);
        out += u'\n';
        runStart = cr + 2;
    }
    out += text.sliced(runStart);
    return out;
}

} // namespace kvadrel
