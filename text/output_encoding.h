#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// The bytes a conversion's output text is written as: UTF-8 or Windows-1251,
// with CR LF or LF line ends.

namespace kvadrel {

// The output held a character Windows-1251 lacks: nothing is written from
// the line that holds it on.
struct Unencodable
{
    qint64 outputLine = 0; // from 1
    char32_t character = 0;
};

// Output text (lines separated by CR LF) as the bytes written: UTF-8, or
// Windows-1251 up to the line that holds a character it lacks (that line
// counted from the text's first).
struct EncodedOutput
{
    QByteArray bytes;
    qint64 lineEnds = 0;
    std::optional<Unencodable> unencodable;
};

// With `crlf` the CR LF line ends stay, else each is written as LF; with
// `cp1251` the bytes are Windows-1251, else UTF-8.
EncodedOutput EncodeOutput(QStringView text, bool crlf, bool cp1251);

} // namespace kvadrel
