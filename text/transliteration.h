#pragma once

#include <QString>
#include <QStringView>

namespace kvadrel {

// A point name spelled in capital Latin letters for Garmin receivers: the
// first 8 characters of the name (the cut is made before spelling, so the
// result can be longer), each Cyrillic letter by a fixed table ("Ё" and "ё"
// as "E"), a blank as "-"; every other character passes unchanged.
QString ReadChar(QStringView name);

} // namespace kvadrel
