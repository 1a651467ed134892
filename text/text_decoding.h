#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kvadrel {

enum class FileEncoding { Cp1251, Utf8 };

struct DecodedText
{
    QString text;
    FileEncoding encoding = FileEncoding::Cp1251;
};

// A text file's bytes: UTF-8 when they are valid UTF-8 throughout, after a
// UTF-8 byte-order mark (which is dropped) or without one; otherwise each
// line on its own: UTF-8 when it is valid UTF-8 of characters that
// Windows-1251 holds, else Windows-1251 (and the file counts as Windows-1251).
DecodedText DecodeText(QByteArrayView bytes);

// The text of a point-list file, decoded as DecodeText does.
QString DecodeTextFile(QByteArrayView bytes);

// The text with every LF, CR LF and lone CR turned into CR LF, the line end
// that the line reader knows.
QString WithCrLf(QStringView text);

// The text with every CR LF turned into LF.
QString WithLf(QStringView text);

} // namespace kvadrel
