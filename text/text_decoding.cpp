#include "text/text_decoding.h"

#include "text/cp1251.h"

#include <QStringDecoder>

namespace kvadrel {

DecodedText DecodeText(QByteArrayView bytes)
{
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // One byte-order mark is dropped here; a second one is text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes);
    if (!utf8.hasError())
        return {std::move(text), FileEncoding::Utf8};
    return {DecodeCp1251(bytes), FileEncoding::Cp1251};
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
