#pragma once

#include <QString>
#include <QStringView>

namespace kvadrel {

// How much of a text a message quotes: enough to find it in the line, never
// a whole 50 MB line of digits.
inline constexpr qsizetype kQuotedLength = 40;

// The text in «», cut to its first kQuotedLength characters and "…" when it
// is longer.
inline QString Quoted(QStringView text)
{
    QString quoted = QStringLiteral("«");
    if (text.size() > kQuotedLength) {
        quoted += text.first(kQuotedLength);
        quoted += u'…';
    } else {
        quoted += text;
    }
    quoted += u'»';
    return quoted;
}

} // namespace kvadrel
