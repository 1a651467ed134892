#pragma once

// Angles in packed DMS: one double dd.mmssss holding whole degrees, then two
// digits of minutes after the point and the seconds scaled by 1/10000
// (55°30'15.5" is 55.30155). Every part of a negative angle is negative.
// The engine carries latitudes and longitudes in this form; the methods take
// radians.

#include <cmath>
#include <numbers>

namespace kvadrel::geodesy {

inline constexpr double kDegreesPerRadian = 57.2957795131;
// Degrees in a radian to the last bit, for the systems of today's datums,
// whose results are checked against other programs to a tenth of a
// millimetre; the ones above keep their ten decimals.
inline constexpr double kExactDegreesPerRadian = 180 / std::numbers::pi;

inline constexpr double kMinutesPerDegree = 60;
inline constexpr double kSecondsPerMinute = 60;
inline constexpr double kSecondsPerDegree = 3600;

// Arc seconds per radian, two values: central meridians in arc seconds go
// into radians for the classical Gauss-Krueger series by the first, the
// seven-parameter similarity's rotations by the second. The difference
// (3e-6") is deliberate: each formula keeps its own, and every result
// depends on it.
inline constexpr double kSeriesArcSecondsPerRadian = 206264.806247;
inline constexpr double kRotationArcSecondsPerRadian = 206264.80625;

inline constexpr double kQuarterTurn = 90;  // degrees
inline constexpr double kHalfTurn = 180;    // degrees
inline constexpr double kFullTurn = 360;    // degrees
// Radians: pi/2 to the last bit, the bound of the series' domains. It is not
// kQuarterTurn / kDegreesPerRadian, which comes out 4.8e-13 smaller because
// kDegreesPerRadian stops at ten decimals; the conformal latitude's formula
// takes that one. The difference is deliberate.
inline constexpr double kQuarterTurnRadians = 1.5707963267948966;

// The bounds of a place on the globe, degrees either way (a longitude may go
// a whole turn west or east).
inline constexpr double kMaxLatitude = kQuarterTurn;
inline constexpr double kMaxLongitude = kFullTurn;

inline constexpr double kPackedMinutesScale = 100;   // minutes stand in the first two decimals
inline constexpr double kPackedSecondsScale = 10000; // seconds stand from the third decimal on
// Packed seconds this close to 100 are a whole minute that binary floating
// point holds a hair short (55.29 is 55.28999...).
inline constexpr double kWholeMinuteTolerance = 0.00001; // packed seconds

// Carries a whole minute held a hair short: seconds within the tolerance of
// 100 (of -100 for a negative angle) become 0 and the minutes gain one.
inline void CarryWholeMinute(double &minutes, double &seconds) noexcept
{
    if (std::abs(std::abs(seconds) - kPackedMinutesScale) <= kWholeMinuteTolerance) {
        const double sign = seconds < 0 ? -1 : 1;
        seconds -= sign * kPackedMinutesScale;
        minutes += sign;
    }
}

// packed DMS -> decimal degrees
inline double PackedDmsToDeg(double packed) noexcept
{
    const double d = std::trunc(packed);
    double m = std::trunc((packed - d) * kPackedMinutesScale);
    double s = ((packed - d) - m / kPackedMinutesScale) * kPackedSecondsScale;
    CarryWholeMinute(m, s);
    return d + (m + s / kSecondsPerMinute) / kMinutesPerDegree;
}

// packed DMS -> radians
inline double PackedDmsToRad(double packed) noexcept
{
    return PackedDmsToDeg(packed) / kDegreesPerRadian;
}

// radians -> packed DMS, truncated: no rounding and no carry, so an angle a
// hair below a whole minute gives the previous minute and 59.999... seconds.
inline double RadToPackedDms(double radians) noexcept
{
    const double d = radians * kDegreesPerRadian;
    const double whole = std::trunc(d);
    const double minutes = (d - whole) * kMinutesPerDegree;
    const double m = std::trunc(minutes);
    const double s = (minutes - m) * kSecondsPerMinute;
    return whole + m / kPackedMinutesScale + s / kPackedSecondsScale;
}

} // namespace kvadrel::geodesy
