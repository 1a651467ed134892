#pragma once

#include "engine/coord_system.h"
#include "text/outcome.h"
#include "text/text_files.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The coordinate-system list file: one system a line, fields separated by
// TAB: name, central meridian (41°29'00.0000), false easting, false
// northing, projection type ("UTM-42" or any other text for "UTM"), zone
// number, comment. A name in braces is the default entry; a name that begins
// with "!" is one of the built-in systems, listed for reference.

namespace kvadrel {

struct SystemEntry
{
    QString name;       // the name without its marks
    bool main = false;  // one of the built-in systems: it cannot be taken over
    QString parameters; // everything after the first TAB, as it stands
};

struct SystemList
{
    QList<SystemEntry> entries; // in file order; their parameter parts are what `aa` holds
    int defaultIndex = -1;      // the entry selected on reading; -1 when nothing is
    bool complete = true;       // false: reading stopped at a non-blank line without a TAB
    FileEncoding encoding = FileEncoding::Cp1251;
};

// Reads a list file's bytes (Windows-1251, or UTF-8 when they are valid UTF-8).
SystemList LoadSystemList(QByteArrayView bytes);

// The file rewritten with the default mark on one entry and on no other: the
// entry named `selected` that has `occurrence` entries of that name before it
// (counted from 0), as LoadSystemList reads names; on none when there is no
// such entry. Only the name field of an entry whose mark comes or goes
// changes; every other byte stays as it was read: blank lines, blanks, line
// ends, the byte-order mark, lines without a TAB, and each line's encoding.
QByteArray SaveSystemList(QByteArrayView bytes, QStringView selected, qsizetype occurrence = 0);

// An entry's parameter part as the list editor shows it: one value a line.
QString ParameterText(QStringView parameters);

// The fields of the New-system dialog, as texts.
struct SystemFields
{
    QString NameMy;
    int cUTM = 0; // 0 "UTM", 1 "UTM-42", -1 none
    QString T1, M1, S1;
    QString dYmy, dXmy;
    QString TxZone;
};

// The names of an entry's fields, as the list editor labels them.
inline constexpr QStringView kFieldCentralMeridian = u"Centr.Meridian";
inline constexpr QStringView kFieldFalseEast = u"False East (dY)";
inline constexpr QStringView kFieldFalseNorth = u"False North (dX)";
inline constexpr QStringView kFieldProjection = u"Type projection";
inline constexpr QStringView kFieldZone = u"№ zone";

// Takes an entry over into the dialog's fields: the name, then degrees
// (rounded to a whole number), minutes, seconds, false easting, false
// northing, projection type ("UTM-42", any other text "UTM") and zone (which
// may be missing: the zone box is then empty). Numbers are read with either
// decimal separator, as a list file written on another computer holds them,
// and written with `decimal`. An entry is taken whole or not at all: a value
// that cannot be read, a missing one, or an angle out of range (degrees beyond
// 180 either way, minutes or seconds negative or of 60 and more) fails with the
// field's name and why.
Outcome<SystemFields> ReadSystemParams(QStringView name, QStringView parameterText, QChar decimal);

// A whole number as the dialogs read one: rounded half to even, 16 bits.
std::optional<int> ReadWholeNumber(QStringView text, QChar decimal);

struct UserRecord
{
    CoordSystem record;
    QStringList unreadable; // names of the fields that held no number (left 0)
};

// The user-system record from the dialog's fields and its central meridian in
// arc seconds: projection type from cUTM, false northing from dXmy, zone from
// TxZone (0 when empty), false easting from dYmy.
UserRecord BuildUserRecord(const SystemFields &fields, double cMeridian, QChar decimal);

// The central meridian of the dialog's angle boxes, arc seconds.
double CentralMeridian(const SystemFields &fields, QChar decimal);

// A central meridian as the dialog's angle boxes hold it: whole degrees and
// whole minutes, each cut toward zero, and the arc seconds left over; every
// part of a western meridian is negative. CentralMeridian adds them up again.
struct MeridianParts
{
    double degrees = 0;
    double minutes = 0;
    double seconds = 0;
};
MeridianParts SplitCentralMeridian(double arcSeconds);

// A stored user system's record as the dialog shows it again, under `name`:
// the angle boxes from SplitCentralMeridian, the false values to the
// millimetre, the type as cUTM counts it (-1 for an empty record) and the
// zone as a whole number. BuildUserRecord reads them back.
SystemFields RecordFields(const QString &name, const CoordSystem &record, QChar decimal);

// The New-system dialog's fields as it first shows them.
SystemFields InitialFields(QChar decimal);

// The entry `name` of a list file taken over as a user system, as the
// New-system dialog would store it; fails for an entry that is not there, is
// a built-in system, or whose parameters cannot be read.
Outcome<UserSystem> LoadUserSystem(QByteArrayView listFile, QStringView name, QChar decimal);

} // namespace kvadrel
