#pragma once

#include <QString>
#include <QStringView>

namespace kvadrel {

// How much of a text a message quotes: enough to find it in the line, never
// a whole 50 MB line of digits.
inline constexpr qsizetype kQuotedLength = 40;

// The first kQuotedLength characters of a text, and "…" when it is longer.
// A surrogate pair counts as one character and is never split.
inline QString Shortened(QStringView text)
{
    qsizetype end = 0;
    for (qsizetype n = 0; n < kQuotedLength && end < text.size(); ++n) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    QString shortened = text.first(end).toString();
    if (end < text.size())
        shortened += u'…';
    return shortened;
}

// The text in «», shortened.
inline QString Quoted(QStringView text)
{
    return u'«' + Shortened(text) + u'»';
}

} // namespace kvadrel
