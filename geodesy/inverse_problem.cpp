/*
 * Takes the arctangent of dy/dx and moves it into the right quadrant by the signs of the
 * differences.
 */
#include "geodesy/inverse_problem.h"

#include "geodesy/angles.h"

#include <cmath>

namespace kvadrel::geodesy {

namespace {

// Direction angles, degrees clockwise from north.
constexpr double kEast = kQuarterTurn;
constexpr double kSouth = kHalfTurn;
constexpr double kWest = kHalfTurn + kQuarterTurn;

} // namespace

Bearing InverseProblem(double x1, double y1, double x2, double y2) noexcept
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    Bearing b;
    b.distance = std::sqrt(dy * dy + dx * dx);
    if (dx != 0) {
        b.angle = std::atan(dy / dx) * kDegreesPerRadian;
        // atan alone spans -90 to 90: dx = -1, dy = 1 gives -45, and the half turn makes it 135.
        if (dx < 0)
            b.angle += kSouth;
        else if (dy < 0)
            b.angle += kFullTurn;
    } else {
        // No ratio exists on the east-west line; coincident points get angle 0.
        b.angle = dy > 0 ? kEast : dy < 0 ? kWest : 0;
    }
    return b;
}

} // namespace kvadrel::geodesy
