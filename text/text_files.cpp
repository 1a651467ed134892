#include "text/text_files.h"

#include "text/cp1251.h"
#include "text/line_reader.h"
#include "text/text_decoding.h"


namespace kvadrel {

PaneText PaneFromFile(QByteArrayView bytes)
{
    const DecodedText decoded = DecodeText(bytes);
    PaneText pane;
    pane.encoding = decoded.encoding;
    QString text = WithCrLf(decoded.text);
    text.replace(u'\t', QStringLiteral("  "));
    // Every line read is followed by CR LF, the last one too.
    if (!text.isEmpty() && !text.endsWith(u"\r\n"))
        text += u"\r\n";
    pane.text = std::move(text);
    return pane;
}

QByteArray FileFromPane(QStringView text, FileEncoding preferred)
{
    const QString file = text.toString() + QStringLiteral("\r\n");
    if (preferred == FileEncoding::Cp1251) {
        // Only when every character has its byte, and the file reads back
        // as it was: a line of Windows-1251 bytes may also be valid UTF-8.
        const QByteArray bytes = EncodeCp1251(file);
        if (DecodeText(bytes).text == file)
            return bytes;
    }
    // A text that begins with the character U+FEFF gets a byte-order mark
    // before it, or reading the file back would take it for one.
    const QByteArray bom = file.startsWith(QChar(0xFEFF)) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bom + file.toUtf8();
}

QString ProposedFileName(QStringView paneText)
{
    qsizetype pos = 0;
    while (pos < paneText.size()) {
        const LineTaken taken = ReadStr(paneText, pos);
        pos = taken.next;
        if (taken.line.isEmpty())
            continue;
        QString line = taken.line.toString();
        for (const QChar c : {u'\t', u';', u'.', u','})
            line.replace(c, u' ');
        if (line.startsWith(u' '))
            return {};
        const qsizetype blank = line.indexOf(u' ');
        return (blank < 0 ? line : line.first(blank)) + QStringLiteral(".txt");
    }
    return {};
}

QString ProposedWaypointFile(QStringView fileName)
{
    constexpr qsizetype kExtensionLength = 4; // at most this many characters after the point
    qsizetype point = fileName.indexOf(u'.');
    if (point >= 0 && fileName.size() - point - 1 > kExtensionLength)
        point = fileName.indexOf(u'.', point + 1);
    return (point < 0 ? fileName : fileName.first(point)).toString();
}

} // namespace kvadrel
