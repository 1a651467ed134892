#pragma once

// The ellipsoids of the program. Krassovsky and WGS-84 as stored numbers:
// 1 - e² and a·e² are written out, not computed from a and e², and the
// results depend on every digit of them. The newer ones from their defining
// semi-major axis and inverse flattening, through EllipsoidOf.

namespace kvadrel::geodesy {

struct Ellipsoid
{
    double a;          // semi-major axis, metres
    double e2;         // first eccentricity squared
    double oneMinusE2; // 1 - e²
    double aE2;        // a·e², metres
};

// From the defining pair: a in metres and 1/f. With f = 1/(1/f):
// e² = f(2 - f), 1 - e² = (1 - f)², a·e².
constexpr Ellipsoid EllipsoidOf(double a, double inverseFlattening)
{
    const double f = 1 / inverseFlattening;
    const double e2 = f * (2 - f);
    return {a, e2, (1 - f) * (1 - f), a * e2};
}

inline constexpr Ellipsoid kKrassovsky{6378245, 0.00669342162510621, 0.9933065783748938, 42692.283013225555};
inline constexpr Ellipsoid kWgs84{6378137, 0.0066943799809475, 0.9933056200190525, 42697.672648540545};

// The defining inverse flattenings of those two, for what takes the
// flattening (the transverse Mercator of any ellipsoid in
// transverse_mercator.h): the exact defining value, not one derived back
// from the stored e² above, which differs from f(2 - f) by 3.2e-10 of itself
// (Krassovsky) and 1.4e-9 (WGS-84).
inline constexpr double kKrassovskyInverseFlattening = 298.3;      // Krassovsky 1940
inline constexpr double kWgs84InverseFlattening = 298.257223563;   // WGS-84

// ПЗ-90.11 (PZ-90.11), the ellipsoid of GLONASS: a = 6 378 136 m,
// 1/f = 298.25784 as GOST 32453-2017 gives it. PROJ's "PZ90" takes
// 298.257839303 instead; the semi-minor axes differ by about 0.05 mm.
inline constexpr double kPz90InverseFlattening = 298.25784;
inline constexpr Ellipsoid kPz90 = EllipsoidOf(6378136, kPz90InverseFlattening); // a in metres

// ГСК-2011 (GSK-2011), the geodetic system of Russia since 2017:
// a = 6 378 136.5 m, 1/f = 298.2564151.
inline constexpr double kGsk2011InverseFlattening = 298.2564151;
inline constexpr Ellipsoid kGsk2011 = EllipsoidOf(6378136.5, kGsk2011InverseFlattening); // a in metres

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
