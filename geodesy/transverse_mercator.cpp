#include "geodesy/transverse_mercator.h"

#include "geodesy/angles.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace kvadrel::geodesy {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kOrder = 6;

// Newton's method for tau from tau': at most this many steps, each ending
// once its step falls below the tolerance (relative above |tau'| = 1). It
// converges quadratically: two or three steps from the first guess.
constexpr int kNewtonSteps = 5;
constexpr double kNewtonTolerance = 0x1p-26 / 10; // the root of the double's epsilon (2^-52), over 10
// Above this |tau'| (89.2° of latitude) the first guess takes the pole's
// ratio of tau to tau', below it the equator's.
constexpr double kNearPoleTau = 70;

// The polynomial c[0]·n + c[1]·n² + ... by Horner's rule, from the power of
// n the coefficient starts at.
double Polynomial(double n, int firstPower, const double *c, int count) noexcept
{
    double sum = 0;
    for (int i = count - 1; i >= 0; --i)
        sum = sum * n + c[i];
    return sum * std::pow(n, firstPower);
}

// Krueger's coefficients as polynomials in n, from n^j for the j-th.
constexpr double kAlpha1[6] = {1. / 2, -2. / 3, 5. / 16, 41. / 180, -127. / 288, 7891. / 37800};
constexpr double kAlpha2[5] = {13. / 48, -3. / 5, 557. / 1440, 281. / 630, -1983433. / 1935360};
constexpr double kAlpha3[4] = {61. / 240, -103. / 140, 15061. / 26880, 167603. / 181440};
constexpr double kAlpha4[3] = {49561. / 161280, -179. / 168, 6601661. / 7257600};
constexpr double kAlpha5[2] = {34729. / 80640, -3418889. / 1995840};
constexpr double kAlpha6[1] = {212378941. / 319334400};
constexpr double kBeta1[6] = {1. / 2, -2. / 3, 37. / 96, -1. / 360, -81. / 512, 96199. / 604800};
constexpr double kBeta2[5] = {1. / 48, 1. / 15, -437. / 1440, 46. / 105, -1118711. / 3870720};
constexpr double kBeta3[4] = {17. / 480, -37. / 840, -209. / 4480, 5569. / 90720};
constexpr double kBeta4[3] = {4397. / 161280, -11. / 504, -830251. / 7257600};
constexpr double kBeta5[2] = {4583. / 161280, -108847. / 3991680};
constexpr double kBeta6[1] = {20648693. / 638668800};

// sum of c[j]·sin(2(j+1)ζ) for a complex ζ = ξ + iη, by Clenshaw's
// recurrence: its real part is the sum of c·sin(2jξ)·cosh(2jη), its
// imaginary part that of c·cos(2jξ)·sinh(2jη).
std::complex<double> SineSeries(const double (&c)[kOrder], std::complex<double> zeta) noexcept
{
    const std::complex<double> twoCos = 2.0 * std::cos(2.0 * zeta);
    std::complex<double> b1 = 0;
    std::complex<double> b2 = 0;
    for (int j = kOrder - 1; j >= 0; --j) {
        const std::complex<double> b0 = c[j] + twoCos * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return b1 * std::sin(2.0 * zeta);
}

// tau' = tan of the conformal latitude from tau = tan of the geodetic one.
double ConformalTau(double tau, double e) noexcept
{
    const double tau1 = std::hypot(1.0, tau);
    const double sigma = std::sinh(e * std::atanh(e * tau / tau1));
    return std::hypot(1.0, sigma) * tau - sigma * tau1;
}

// tau from tau', by Newton's method.
double GeodeticTau(double taup, const TmSeries &s) noexcept
{
    double tau = std::abs(taup) > kNearPoleTau ? taup * std::exp(s.e * std::atanh(s.e)) : taup / s.oneMinusE2;
    const double tolerance = kNewtonTolerance * std::max(1.0, std::abs(taup));
    for (int i = 0; i < kNewtonSteps; ++i) {
        const double taupa = ConformalTau(tau, s.e);
        const double step = (taup - taupa) * (1 + s.oneMinusE2 * tau * tau)
            / (s.oneMinusE2 * std::hypot(1.0, tau) * std::hypot(1.0, taupa));
        tau += step;
        if (!(std::abs(step) >= tolerance))
            break;
    }
    return tau;
}

} // namespace

TmSeries TmSeriesOf(double a, double inverseFlattening) noexcept
{
    const double f = 1 / inverseFlattening;
    const double n = f / (2 - f);
    const double n2 = n * n;
    TmSeries s;
    s.A = a / (1 + n) * (1 + n2 * (1. / 4 + n2 * (1. / 64 + n2 / 256)));
    s.e = std::sqrt(f * (2 - f));
    s.oneMinusE2 = (1 - f) * (1 - f);
    const double *alpha[kOrder] = {kAlpha1, kAlpha2, kAlpha3, kAlpha4, kAlpha5, kAlpha6};
    const double *beta[kOrder] = {kBeta1, kBeta2, kBeta3, kBeta4, kBeta5, kBeta6};
    for (int j = 0; j < kOrder; ++j) {
        s.alpha[j] = Polynomial(n, j + 1, alpha[j], kOrder - j);
        s.beta[j] = Polynomial(n, j + 1, beta[j], kOrder - j);
    }
    return s;
}

PlanePoint TmForward(const TmSeries &s, double latitude, double longitude) noexcept
{
    // Beyond the poles, or a quarter turn and more from the meridian (where
    // the projection goes to infinity): no number rather than a wrong one.
    if (!(std::abs(latitude) <= kQuarterTurnRadians) || !(std::abs(longitude) < kQuarterTurnRadians))
        return {kNaN, kNaN};

    // On the conformal sphere. At the pole tan gives a large finite number,
    // and xi' comes out pi/2.
    const double taup = ConformalTau(std::tan(latitude), s.e);
    const double cosLon = std::cos(longitude);
    const double xip = std::atan2(taup, cosLon);
    const double etap = std::asinh(std::sin(longitude) / std::hypot(taup, cosLon));

    const std::complex<double> zetap(xip, etap);
    const std::complex<double> zeta = zetap + SineSeries(s.alpha, zetap);
    return {zeta.real() * s.A, zeta.imag() * s.A};
}

MeridianPoint TmReverse(const TmSeries &s, double northing, double easting) noexcept
{
    const double xi = northing / s.A;
    const double eta = easting / s.A;
    // Beyond the pole or a radian across the zone.
    if (!(std::abs(xi) <= kQuarterTurnRadians) || !(std::abs(eta) < 1))
        return {kNaN, kNaN};

    const std::complex<double> zeta(xi, eta);
    const std::complex<double> zetap = zeta - SineSeries(s.beta, zeta);
    const double sinhEta = std::sinh(zetap.imag());
    const double cosXi = std::cos(zetap.real());
    const double longitude = std::atan2(sinhEta, cosXi);
    const double taup = std::sin(zetap.real()) / std::hypot(sinhEta, cosXi);
    return {std::atan(GeodeticTau(taup, s)), longitude};
}

} // namespace kvadrel::geodesy
