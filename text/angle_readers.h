#pragma once

#include "text/line_reader.h"
#include "text/outcome.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Readers of latitude and longitude written as degrees, minutes and seconds:
// they rewrite a line so that both angles stand in packed DMS (dd.mmssss),
// which the field splitter then reads like any other numbers.

namespace kvadrel {

// Why a line of angles cannot be rewritten: the reason, and whether it is a
// value the user is to be warned of (every failure but an Ashtech record
// with no blank after its latitude mark and a number with a letter inside
// it, which stop the line as the field splitter stops it).
struct AngleFailure
{
    QString reason;
    bool invalidValue = true;
};

// The rewritten line, owned; and the same written into a buffer that the
// caller keeps from line to line, so that reading a line allocates nothing
// once the buffer has grown to the longest line (only a failure allocates).
using Rewritten = Outcome<QString, AngleFailure>;
using RewrittenView = Outcome<QStringView, AngleFailure>;

// A line of "gg°mm'ss.ssss" (or of a Trimble report, with one extra number
// after each seconds value): [name] latitude longitude [rest] with each angle
// as degrees, minutes and seconds in any separators. Returns name, both angles
// in packed DMS and the rest of the line, followed by two blanks, or why a
// value cannot be taken. Inside numbers either separator is the decimal one.
// A minus on the degrees or on any part that is not zero is the sign of the
// whole angle: -33°54'54, -00°30'00 and the -33°-54'-54 and 00°-30'00 of
// earlier lists all read as negative angles. Every number of the angles, the
// dropped Trimble ones too, fails as RadStr1's do when a letter stands
// between two of its digits or between a digit and a decimal separator
// ("37 3О.5"), which would otherwise split it and shift the fields after it.
Rewritten RadStr3(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout);

// The same, written into `buffer`: on success the buffer holds the rewritten
// line and `line` of the result views it, until the buffer next changes. The
// line read must not be a view into the buffer.
RewrittenView RadStr3(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout,
                      QString &buffer);

// A plain line of RadStr3's layout (not Trimble's) read at once: the name and
// numbers that RadStr1 reads from the line RadStr3 rewrites it into, without
// writing that line. Plain means both angles whole, each as degrees and
// minutes in range and without a sign and seconds from 0 to below 60, of at
// most 15 significant digits, packed into at most 15 digits, and what
// follows them readable, and no number with a letter inside it. Any other
// line gives nothing: RadStr3 and RadStr1 then read it and say what is wrong
// with it. A TAB reads as the two blanks a conversion turns it into before it
// rewrites a line. `rest` is left empty.
std::optional<PointFields> ReadDmsPoint(QStringView line, bool nameFirst, QChar decimal, int maxNumbers);

// One Ashtech report block, joined into a record (point line and longitude
// line each up to its closing double quote, then the height line). Returns
// the point's name, both angles in packed DMS and the rest (the height and
// what follows it), followed by two blanks so that a height at the very end is
// read too. Numbers are read with either separator as the decimal one, as
// receivers write "." whatever the locale; a letter inside one fails the
// record as in RadStr3.
Rewritten ReadAsh(QStringView record, QChar decimal);

// The same, written into `buffer` as RadStr3 writes it. A record with no
// blank after its latitude mark fails without invalidValue: it holds no value
// that is wrong, it is not a record the reader can take.
RewrittenView ReadAsh(QStringView record, QChar decimal, QString &buffer);

} // namespace kvadrel
