#pragma once

#include "engine/coord_system.h"
#include "engine/prompter.h"
#include "text/outcome.h"

#include <QString>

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

// The checks and normalisation of grid input for one run. For each point it
// supplies the millions that the notation of X leaves out, asks when X or the
// zone in the millions of Y does not fit the source system, and takes the zone
// millions off Y. A Yes silences further questions of its kind for the run; a
// No stops the run.
class GridInputCheck
{
public:
    explicit GridInputCheck(GridSource source);

    GridInputResult check(double x, double y, Prompter &prompter);

private:
    GridSource source_;
    bool m64_ = false;      // the source item is "M64"
    bool lastItem_ = false; // the source is the last item of its list
    bool digitsAccepted_ = false;
    bool zoneAccepted_ = false;
};

} // namespace kvadrel
