#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1251, the Cyrillic code page of the text files that the program
// reads and writes. Written out here so that every build reads and writes the
// same bytes, whatever codecs the Qt build carries.

namespace kvadrel {

QString DecodeCp1251(QByteArrayView bytes);

// Characters that the code page does not hold are written as "?".
QByteArray EncodeCp1251(QStringView text);

// Where the first character that the code page does not hold stands in
// `text` (a UTF-16 index), or -1 when it holds them all: for a writer that
// must not turn characters into "?".
qsizetype FirstNotInCp1251(QStringView text);

// Whether the code page holds the character of this UTF-16 unit (never the
// half of a surrogate pair).
bool InCp1251(char16_t unit) noexcept;

} // namespace kvadrel
