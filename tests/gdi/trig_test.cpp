/*
 * Checks qv::Sin and qv::Cos three ways. First, exact result bits for a fixed table of arguments,
 * compared as integers so that even sign or last-bit differences fail. Second, agreement to within
 * one unit in the last place with the long double sinl and cosl over 200000 seeded random
 * arguments. Third, NaN results for infinite and NaN input.
 */
#include "platform/gdi/trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// Exact bits the engine relies on: every target (Linux, Windows, the web
// page) must give these, so a shape effect rounds to the same pixels.
struct Golden {
    double x;
    uint64_t sin_bits, cos_bits;
};
constexpr Golden kGolden[] = {
    {0x0p+0, 0x0000000000000000ull, 0x3ff0000000000000ull},
    {0x1p-1, 0x3fdeaee8744b05f0ull, 0x3fec1528065b7d50ull},
    {-0x1p+0, 0xbfeaed548f090ceeull, 0x3fe14a280fb5068cull},
    {0x1.921fb54442d18p-1, 0x3fe6a09e667f3bccull, 0x3fe6a09e667f3bcdull},
    {0x1.921fb54442d18p+0, 0x3ff0000000000000ull, 0x3c91a62633145c07ull},
    {0x1.8p+1, 0x3fc210386db6d55bull, 0xbfefae04be85e5d2ull},
    {-0x1.921fb54442d18p+1, 0xbca1a62633145c07ull, 0xbff0000000000000ull},
    {0x1.3fc71fd1f5889p+1, 0x3fe332115c55720full, 0xbfe99a72f0bc9019ull},
    {0x1.921fb54442d18p+2, 0xbcb1a62633145c07ull, 0x3ff0000000000000ull},
    {-0x1.f2a232b0cdbc2p+2, 0xbfefefd5bfe443feull, 0x3fb0130a1be09375ull},
    {0x1.86ap+16, 0x3fa24daa9c527e96ull, 0xbfeffac3841b3da7ull},
    {0x1.12e0be826d695p-30, 0x3e112e0be826d695ull, 0x3ff0000000000000ull},
};

TEST(Trig, GivesTheSameBitsOnEveryTarget) {
    for (const Golden& g : kGolden) {
        EXPECT_EQ(std::bit_cast<uint64_t>(qv::Sin(g.x)), g.sin_bits) << "sin " << g.x;
        EXPECT_EQ(std::bit_cast<uint64_t>(qv::Cos(g.x)), g.cos_bits) << "cos " << g.x;
    }
}

// Maps each double's bits to an integer that increases with the value. Negative patterns are
// reflected through INT64_MIN, so the difference counts the representable doubles between a and b;
// +0 and -0 both map to 0.
int64_t UlpsApart(double a, double b) {
    auto key = [](double v) {
        const auto i = std::bit_cast<int64_t>(v);
        return i < 0 ? INT64_MIN - i : i;
    };
    const int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

TEST(Trig, IsWithinOneUlpOfTheExtendedPrecisionResult) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> angle(-400.0, 400.0);
    for (int i = 0; i < 200000; ++i) {
        // Every fifth argument is divided by 1000, so small angles in (-0.4, 0.4) are covered as
        // well.
        const double x = i % 5 == 0 ? angle(gen) / 1000 : angle(gen);
        ASSERT_LE(UlpsApart(qv::Sin(x), static_cast<double>(sinl(x))), 1) << x;
        ASSERT_LE(UlpsApart(qv::Cos(x), static_cast<double>(cosl(x))), 1) << x;
    }
    EXPECT_TRUE(std::isnan(qv::Sin(INFINITY)));
    EXPECT_TRUE(std::isnan(qv::Cos(NAN)));
}

}  // namespace
