#include "text/text_decoding.h"

#include "text/cp1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace kvadrel {

namespace {

// Valid UTF-8 as text, a byte-order mark in it the character U+FEFF; nothing
// for bytes that are not UTF-8.
std::optional<QString> Utf8Text(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

constexpr bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

// Whether a line of a file that is not UTF-8 throughout is UTF-8. Windows-1251
// text can be valid UTF-8 by chance: a capital letter followed by "№", "°",
// "«" or "ё" ("П№1" is the bytes of "Ϲ1"). Such readings give letters the
// code page does not hold, where a user's own UTF-8 line in a Russian list has
// none.
bool IsUtf8Line(QByteArrayView line)
{
    if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; }))
        return true; // the same text either way
    const std::optional<QString> text = line.isValidUtf8() ? Utf8Text(line) : std::nullopt;
    return text && FirstNotInCp1251(*text) < 0;
}

} // namespace

DecodedText DecodeText(QByteArrayView bytes)
{
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // One byte-order mark is dropped here; a second one is text.
    const QByteArrayView body = bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes;
    if (std::optional<QString> whole = Utf8Text(body))
        return {std::move(*whole), FileEncoding::Utf8};

    // Otherwise line by line: a list put together from several files, or a
    // mark before Windows-1251 text, keeps every line that is UTF-8 (of the
    // characters Windows-1251 holds) as it was written. CR and LF are the same
    // bytes in both encodings and never part of a UTF-8 sequence, so lines are
    // cut at them. Runs of lines of one encoding are decoded at once.
    QString text;
    qsizetype runStart = 0;
    bool runIsUtf8 = true;
    const auto flush = [&](qsizetype end) {
        const QByteArrayView run = body.sliced(runStart, end - runStart);
        QString decoded = runIsUtf8 ? *Utf8Text(run) : DecodeCp1251(run);
        if (text.isEmpty())
            text = std::move(decoded); // the whole file, most often
        else
            text += decoded;
        runStart = end;
    };
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size() && !IsLineEnd(body[end]))
            ++end;
        const bool utf8 = IsUtf8Line(body.sliced(start, end - start));
        while (end < body.size() && IsLineEnd(body[end]))
            ++end;
        if (utf8 != runIsUtf8) {
            if (start > runStart)
                flush(start);
            runIsUtf8 = utf8;
        }
        start = end;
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
