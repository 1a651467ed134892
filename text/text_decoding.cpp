#include "text/text_decoding.h"

#include "text/line_source.h"

#include <QStringDecoder>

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

} // namespace

DecodedText DecodeText(QByteArrayView bytes)
{
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // One byte-order mark is dropped here; a second one is text.
    const QByteArrayView body = bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes;
    if (std::optional<QString> whole = Utf8Text(body))
        return {std::move(*whole), FileEncoding::Utf8};

    // Otherwise line by line, as the streamed reading of a file decides it:
    // a list put together from several files, or a mark before
    // Windows-1251 text, keeps every line that is UTF-8 (of the characters
    // Windows-1251 holds) as it was written.
    QString text;
    text.reserve(bytes.size());
    FileText lines; // drops the mark itself
    lines.feed(bytes, text);
    lines.finish(text);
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
    for (qsizetype at = 0;;) { // each line copied in one go
        const LineEnd end = NextLineEnd(text, at, LineEnds::Any);
        if (end.at < 0) {
            out += text.sliced(at);
            return out;
        }
        out += text.sliced(at, end.at - at);
        out += u"\r\n";
        at = end.at + end.length;
    }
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
