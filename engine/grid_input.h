#pragma once

#include "engine/coord_system.h"
#include "engine/prompter.h"
#include "text/outcome.h"

#include <QString>
#include <QStringView>

namespace kvadrel {

// What the grid input checks need to know of the source list.
struct GridSource
{
    CoordSystem system;
    int position = 0;      // selected position of the source list
    QString itemText;      // its item text
    int itemCount = 0;     // how many items the source list holds
    bool shortX = false;   // the input X notation is "Краткий": X lacks its millions
};

// A grid point as the conversion goes on with it: X with its millions, Y
// without its zone's; metres.
struct GridPoint
{
    double x = 0;
    double y = 0;
};

// The point, or why the run stops.
using GridInputResult = Outcome<GridPoint>;

// The input line a point was read from, which its questions name.
struct InputLine
{
    qint64 number = 0; // 1-based
    QStringView text;  // as read, blanks at both ends removed
};

// What a question says of its line: "Строка 22: «Чужая_зона 6181234.567
// 7412345.678 150»", quoted as every message quotes (Quoted): a line longer
// than 40 characters shows its first 40 and "…", a surrogate pair counting as
// one character and never split. A TAB shows as a blank. Empty for line 0,
// which is no line of an input.
QString LineDetail(const InputLine &line);

// The checks and normalisation of grid input for one run. For each point it
// supplies the millions that the notation of X leaves out, asks when X or the
// zone in the millions of Y does not fit the source system, and takes the zone
// millions off Y. Millions of Y that name no zone of the table of questions
// are asked about by both zone numbers, when the source has a zone: a system
// whose Y carries no zone (zone 0) takes any millions off without a question.
// A Yes silences further questions of its kind for the run; a No stops the
// run. Every question names the input line of the point.
class GridInputCheck
{
public:
    explicit GridInputCheck(GridSource source);

    GridInputResult check(double x, double y, Prompter &prompter, const InputLine &line = {});

private:
    GridSource source_;
    bool m64_ = false;      // the source item is "M64"
    bool lastItem_ = false; // the source is the last item of its list
    bool digitsAccepted_ = false;
    bool zoneAccepted_ = false;
};

} // namespace kvadrel
