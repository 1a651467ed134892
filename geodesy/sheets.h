#pragma once

// Map-sheet nomenclature of Soviet and Russian maps: the 1:1 000 000 sheet by
// a latitude row letter (4° each, "K" from 40° N) and a longitude column
// number (6° each, column 31 from 0°), as N-37; inside it the 1:200 000 sheets
// I to XXXVI (6 × 6 of 40' × 1°) and the 1:100 000 sheets 1 to 144
// (12 × 12 of 20' × 30'), numbered row by row from the north-west corner.
// Quotients are truncated with no tolerance: a point on an edge belongs to
// the sheet north or east of it, unless binary floating point holds its
// latitude a hair below the edge (52 + 40/60 falls south of 52°40').

#include <optional>
#include <string>

namespace kvadrel::geodesy {

// Whether latitude b and longitude l (decimal degrees) are a position the
// sheet names are defined for: |b| <= 90 and |l| <= 360.
bool OnTheSheetGrid(double b, double l) noexcept;

// The Roman numeral of the 1:200 000 sheet that holds latitude b and
// longitude l (decimal degrees) in the 1:1 000 000 sheet whose south-west
// corner is b0, l0 (whole degrees); empty outside that sheet's grid.
std::string Sheet200kNumber(double b, double l, int b0, int l0);

// The number of the 1:100 000 sheet, as decimal text; empty outside that
// sheet's grid.
std::string Sheet100kNumber(double b, double l, int b0, int l0);

// The full name at scale 200 or 100 (N-37-II, N-37-4); any other scale gives
// the 1:1 000 000 prefix alone. Outside the rows K to S the prefix is empty.
// b, l: decimal degrees on the Krassovsky ellipsoid. Names are given in the
// northern hemisphere from Greenwich eastward to 180° only: elsewhere, and
// wherever the sheet's row or column would fall outside its 1:1 000 000
// sheet, there is no name at scale 200 or 100 (rather than an invented one).
std::optional<std::string> SheetNomenclature(int scale, double b, double l);

} // namespace kvadrel::geodesy
