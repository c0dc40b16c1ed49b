#include "playback/plain_power.h"

#include <cmath>

namespace qv::playback {
namespace {

constexpr double kLn2 = 0.693147180559945309417232121458176568;
constexpr double kSqrtHalf = 0.707106781186547524400844362104849039;

// ln(x) for x > 0: x = m * 2^e with m in [sqrt(1/2), sqrt(2)), then
// ln(m) = 2 atanh(z), z = (m - 1) / (m + 1), |z| < 0.172, by its series.
double PlainLog(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // exact: m in [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2;
        --e;
    }
    const double z = (m - 1) / (m + 1), z2 = z * z;
    double term = z, sum = 0;
    for (int k = 1; k < 60 && term != 0; k += 2) {
        sum += term / k;
        term *= z2;
    }
    return 2 * sum + e * kLn2;
}

// e^x: x = n ln 2 + f with |f| <= ln 2 / 2, e^f by its series, then scaled
// by 2^n exactly.
double PlainExp(double x) {
    const double n = std::floor(x / kLn2 + 0.5);
    const double f = x - n * kLn2;
    double term = 1, sum = 1;
    for (int k = 1; k < 40 && term != 0; ++k) {
        term *= f / k;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

}  // namespace

double PlainPower(double base, double exponent) {
    if (exponent == 0 || base == 1) return 1;
    return PlainExp(exponent * PlainLog(base));
}

}  // namespace qv::playback
