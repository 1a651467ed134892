#pragma once

// Map-sheet nomenclature of Soviet and Russian maps, for the whole Earth.
//
// The 1:1 000 000 sheet is named by a row letter and a column number: rows of
// 4° of latitude from the equator, lettered A (0°–4°) to V (84°–88°), and Z
// for 88°–90°; columns of 6° of longitude numbered 1 to 60 eastward from
// 180° W (column 31 begins at Greenwich): N-37. In the southern hemisphere
// the rows count from the equator southward and the name ends in " (Ю.П.)".
// Inside it, numbered from its north-west corner row by row:
//   1:500 000  N-37-А          2 × 2 of 2° × 3°, А Б В Г
//   1:200 000  N-37-II         6 × 6 of 40′ × 1°, I to XXXVI
//   1:100 000  N-37-4          12 × 12 of 20′ × 30′, 1 to 144
//   1:50 000   N-37-4-А        2 × 2 in the 1:100 000, А Б В Г
//   1:25 000   N-37-4-А-а      2 × 2 in the 1:50 000, а б в г
//   1:10 000   N-37-4-А-а-1    2 × 2 in the 1:25 000, 1 to 4
//   1:5 000    N-37-4-(1)      16 × 16 in the 1:100 000, 1 to 256
//   1:2 000    N-37-4-(1-а)    3 × 3 in the 1:5 000, а to и
// ("north-west" is the corner nearer the equator and the west in the south.)
// The Z row is laid out as a 4° row whose northern part lies past the pole.
//
// A point on an edge belongs to the sheet on its pole side (north in the
// northern hemisphere, south in the southern; the equator is northern) and
// on its east side, at every scale. The edges are judged exactly: angles are
// whole microseconds of arc, in which every edge of every scale is a whole
// number and the packed DMS the program writes (six decimals of seconds)
// reads exactly, so that 37°30′ written as 37.3000000000 is on the edge and
// not a hair west of it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvadrel::geodesy {

// An angle in microseconds of arc (1e-6″).
using MicroArcSeconds = std::int64_t;
inline constexpr MicroArcSeconds kMicroArcSecondsPerDegree = 3'600'000'000;

enum class SheetScale { k1000000, k500000, k200000, k100000, k50000, k25000, k10000, k5000, k2000 };

// Every scale, largest sheets first.
inline constexpr std::array<SheetScale, 9> kSheetScales{
    SheetScale::k1000000, SheetScale::k500000, SheetScale::k200000, SheetScale::k100000, SheetScale::k50000,
    SheetScale::k25000,   SheetScale::k10000,  SheetScale::k5000,   SheetScale::k2000};

// The scale's denominator (1000000 for k1000000, ..., 2000).
int ScaleDenominator(SheetScale scale) noexcept;

// An angle in decimal degrees rounded to the nearest microsecond of arc.
MicroArcSeconds ToMicroArcSeconds(double degrees) noexcept;
double ToDegrees(MicroArcSeconds angle) noexcept;

// The name of the sheet of the scale that holds latitude b (|b| <= 90°) and
// longitude l (any; taken modulo 360° into [-180°, 180°)), UTF-8; empty for
// a latitude beyond the poles.
std::string SheetName(SheetScale scale, MicroArcSeconds b, MicroArcSeconds l);
std::string SheetName(SheetScale scale, double bDegrees, double lDegrees);

// A sheet's extent on the Krassovsky ellipsoid's latitude and longitude;
// south < north and west < east (a sheet of the Z row ends at the pole).
struct SheetBounds
{
    MicroArcSeconds south = 0;
    MicroArcSeconds west = 0;
    MicroArcSeconds north = 0;
    MicroArcSeconds east = 0;
};

struct NamedSheet
{
    SheetScale scale = SheetScale::k1000000;
    SheetBounds bounds;
};

// What is wrong with a text that is no sheet name.
enum class SheetNameFault {
    None,
    Empty,     // nothing but blanks and the southern mark
    Row,       // `part` is no row letter
    Column,    // `part` is no column 1 to 60 (empty: there is none)
    Part,      // `part` names no sheet inside `within`; `expected` says what would
    Ambiguous, // the letter `part` could stand for two letters, `expected` names them
    Extra,     // `part` follows the whole name `within`
    Bracket,   // the ")" after `within` is missing
    PastPole,  // `within` lies past the pole
};

// A name read: the sheet, and its name as SheetName writes it; or the fault,
// the part of the text at fault as typed (UTF-8), the sheet it was read in
// (as SheetName writes it, southern mark included) and what the part may be.
struct SheetNameReading
{
    std::optional<NamedSheet> sheet;
    std::string name;
    SheetNameFault fault = SheetNameFault::None;
    std::string part;
    std::string within;
    std::string expected;
};

// The sheet a name stands for, as people type it (UTF-8): SheetName's form;
// with blanks at its ends; with or without the blank before "(Ю.П.)", or "_"
// in its place, the mark in either case; blanks around or in place of "-",
// and "–", "—" or "−" for it; any letter in either case; the Cyrillic
// letters that look like Latin capitals (А В Е К М Н О Р С Т, Х, І) for the
// row letter and Roman numerals; and for the Cyrillic letters of the sheets
// inside, the Latin A and a for "А", B for "В", E and e for "е". A Latin "b"
// could be "Б" or "В" and is refused. SheetName of any point inside gives
// the name back.
SheetNameReading ReadSheetName(std::string_view text);

// The sheet of ReadSheetName, or nothing when the text is no sheet name.
std::optional<NamedSheet> SheetOfName(std::string_view name);

// The size of a sheet of the scale, in microseconds of arc.
struct SheetSize
{
    MicroArcSeconds height = 0;
    MicroArcSeconds width = 0;
};
SheetSize SheetSizeOf(SheetScale scale) noexcept;

} // namespace kvadrel::geodesy
