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

} // namespace

DecodedText DecodeText(QByteArrayView bytes)
{
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // One byte-order mark is dropped here; a second one is text.
    const QByteArrayView body = bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes;
    if (body.isValidUtf8())
        return {FromUtf8(body), FileEncoding::Utf8};

    // Line by line: a list put together from several files, or a mark
    // before Windows-1251 text, keeps every line that is UTF-8 as it was
    // written. CR and LF are the same bytes in both encodings and never part
    // of a UTF-8 sequence, so lines are cut at them.
    QString text;
    text.reserve(body.size());
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != '\n' && body[end] != '\r')
            ++end;
        while (end < body.size() && (body[end] == '\n' || body[end] == '\r'))
            ++end;
        const QByteArrayView line = body.sliced(start, end - start);
        text += line.isValidUtf8() ? FromUtf8(line) : DecodeCp1251(line);
        start = end;
    }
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
