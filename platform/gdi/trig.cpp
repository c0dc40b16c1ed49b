#include "platform/gdi/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Contracting a * b + c into one fused operation would change the last bits
// on targets that have it (g++ in ISO mode does not contract; clang, which
// emscripten uses, needs telling).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace qv {
namespace {

// Bits to double and back through memcpy: neither std::bit_cast nor the
// compiler's built-in is there in every toolchain the engine is built with
// (g++ 10 for the older Linux desktops, the web build's C++ library).
double Bits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// 2/pi, and pi/2 split into parts of 33 bits each with their tails.
const double kInvPio2 = Bits(0x3FE45F306DC9C883);
const double kPio2_1 = Bits(0x3FF921FB54400000);
const double kPio2_1t = Bits(0x3DD0B4611A626331);
const double kPio2_2 = Bits(0x3DD0B4611A600000);
const double kPio2_2t = Bits(0x3BA3198A2E037073);
const double kPio2_3 = Bits(0x3BA3198A2E000000);
const double kPio2_3t = Bits(0x397B839A252049C1);

// Minimax coefficients of sin(x) - x and cos(x) - (1 - x^2/2) on [-pi/4, pi/4].
const double kS1 = Bits(0xBFC5555555555549);
const double kS2 = Bits(0x3F8111111110F8A6);
const double kS3 = Bits(0xBF2A01A019C161D5);
const double kS4 = Bits(0x3EC71DE357B1FE7D);
const double kS5 = Bits(0xBE5AE5E68A2B9CEB);
const double kS6 = Bits(0x3DE5D93A5ACFD57C);
const double kC1 = Bits(0x3FA555555555554C);
const double kC2 = Bits(0xBF56C16C16C15177);
const double kC3 = Bits(0x3EFA01A019CB1590);
const double kC4 = Bits(0xBE927E4F809C52AD);
const double kC5 = Bits(0x3E21EE9EBDB4B1C4);
const double kC6 = Bits(0xBDA8FAE9BE8838D4);

int Exponent(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return static_cast<int>(b >> 52 & 0x7FF);
}

// x = n * pi/2 + (y0 + y1) with |y0 + y1| <= pi/4 (about); returns n.
int ReduceByHalfPi(double x, double& y0, double& y1) {
    const double fn = std::nearbyint(x * kInvPio2);
    const int n = static_cast<int>(static_cast<int64_t>(fn) & 3);
    double r = x - fn * kPio2_1;
    double w = fn * kPio2_1t;
    y0 = r - w;
    const int ex = Exponent(x);
    if (ex - Exponent(y0) > 16) {  // cancellation: take the next 33 bits of pi/2
        double t = r;
        w = fn * kPio2_2;
        r = t - w;
        w = fn * kPio2_2t - ((t - r) - w);
        y0 = r - w;
        if (ex - Exponent(y0) > 49) {
            t = r;
            w = fn * kPio2_3;
            r = t - w;
            w = fn * kPio2_3t - ((t - r) - w);
            y0 = r - w;
        }
    }
    y1 = (r - y0) - w;
    return n;
}

// sin(x + y) for |x + y| <= pi/4, y the tail of x.
double KernelSin(double x, double y) {
    const double z = x * x;
    const double w = z * z;
    const double r = kS2 + z * (kS3 + z * kS4) + z * w * (kS5 + z * kS6);
    const double v = z * x;
    return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

// cos(x + y) for |x + y| <= pi/4.
double KernelCos(double x, double y) {
    const double z = x * x;
    double w = z * z;
    const double r = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
    const double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return x - x;
    double y0 = 0, y1 = 0;
    switch (ReduceByHalfPi(x, y0, y1)) {
        case 0: return KernelSin(y0, y1);
        case 1: return KernelCos(y0, y1);
        case 2: return -KernelSin(y0, y1);
        default: return -KernelCos(y0, y1);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return x - x;
    double y0 = 0, y1 = 0;
    switch (ReduceByHalfPi(x, y0, y1)) {
        case 0: return KernelCos(y0, y1);
        case 1: return -KernelSin(y0, y1);
        case 2: return -KernelCos(y0, y1);
        default: return KernelSin(y0, y1);
    }
}

}  // namespace qv
