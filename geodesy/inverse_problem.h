#pragma once

// The inverse geodetic problem on the plane: direction angle and distance
// from one point to another, x the northing and y the easting.

namespace kvadrel::geodesy {

struct Bearing
{
    double angle = 0;    // direction angle, degrees clockwise from north (+x), 0 to 360
    double distance = 0; // metres
};

// x1, y1, x2, y2: metres.
Bearing InverseProblem(double x1, double y1, double x2, double y2) noexcept;

} // namespace kvadrel::geodesy
