#pragma once
// Placeholder until the series land: the names the engine takes.
#include "geodesy/ellipsoids.h"
#include "geodesy/projection.h"
#include "geodesy/similarity.h"
#include <limits>
namespace kvadrel::geodesy {
inline constexpr double kKrassovskyInverseFlattening = 298.3;
inline constexpr double kGsk2011Axis = 6378136.5;
inline constexpr double kGsk2011InverseFlattening = 298.2564151;
constexpr Ellipsoid EllipsoidOf(double a, double rf) { const double f = 1 / rf; const double e2 = f * (2 - f); return {a, e2, (1 - f) * (1 - f), a * e2}; }
inline constexpr Ellipsoid kGsk2011 = EllipsoidOf(6378136.5, 298.2564151);
inline constexpr Ellipsoid kPz90 = EllipsoidOf(6378136, 298.25784);
struct TmSeries { double a = 0; };
inline TmSeries TmSeriesOf(double a, double) noexcept { return {a}; }
inline PlanePoint TmForward(const TmSeries &, double, double) noexcept { return {std::numeric_limits<double>::quiet_NaN(), 0}; }
inline MeridianPoint TmReverse(const TmSeries &, double, double) noexcept { return {std::numeric_limits<double>::quiet_NaN(), 0}; }
inline Geocentric ApplySimilarityInverse(const Geocentric &p, const Similarity &s) noexcept { return ApplySimilarity(p, Negated(s)); }
inline constexpr Similarity kSk42ToPz90{23.557, -140.844, -79.778, -0.00230, -0.34646, -0.79421, ScaleFromPpm(-0.228)};
inline constexpr Similarity kSk95ToPz90{24.457, -130.784, -81.538, -0.00230, 0.00354, -0.13421, ScaleFromPpm(-0.228)};
inline constexpr Similarity kGsk2011ToPz90{0, 0.014, -0.008, -0.000562, -0.000019, 0.000053, ScaleFromPpm(-0.0006)};
inline constexpr Similarity kPz90ToWgs84{0.013, -0.106, -0.022, 0.00230, -0.00354, 0.00421, ScaleFromPpm(0.008)};
}
