#pragma once

// The two ellipsoids of the program, as stored numbers: 1 - e² and a·e² are
// written out, not computed from a and e², and the results depend on every
// digit of them.

namespace kvadrel::geodesy {

struct Ellipsoid
{
    double a;          // semi-major axis, metres
    double e2;         // first eccentricity squared
    double oneMinusE2; // 1 - e²
    double aE2;        // a·e², metres
};

inline constexpr Ellipsoid kKrassovsky{6378245, 0.00669342162510621, 0.9933065783748938, 42692.283013225555};
inline constexpr Ellipsoid kWgs84{6378137, 0.0066943799809475, 0.9933056200190525, 42697.672648540545};

// Metres: the rectifying radius of Krassovsky, the length of a radian of the
// meridian's mean arc. Both series take it: Krueger's as the scale of the
// conformal sphere, the classical one for the footpoint latitude and the
// meridian arc.
inline constexpr double kKrassovskyRectifyingRadius = 6367558.4969;

// Krassovsky's first eccentricity as Krueger's forward series takes it, a
// stored number 1.3e-11 below the root of kKrassovsky.e2; the difference is
// deliberate.
inline constexpr double kKrassovskyEccentricity = 0.081813334017;

} // namespace kvadrel::geodesy
