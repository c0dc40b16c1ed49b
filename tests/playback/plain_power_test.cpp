#include "playback/plain_power.h"

#include <gtest/gtest.h>

#include <cmath>

using qv::playback::PlainPower;

// Agrees with the C library's pow to a few units in the last place over the
// ratios and eased times a zoom uses, and is exact where it must be.
TEST(PlainPower, MatchesPowOverZoomRatiosAndTimes) {
    const double bases[] = {0.0625, 0.25, 0.5, 0.7071, 0.8, 0.99999, 1.0, 1.00001, 1.15, 2, 3.7, 16};
    const double exponents[] = {0, 1e-6, 0.001, 0.25, 1.0 / 3, 0.5, 0.75, 0.999, 1, -0.5};
    for (double b : bases)
        for (double e : exponents)
            EXPECT_NEAR(PlainPower(b, e), std::pow(b, e), 1e-15 * std::pow(b, e))
                << b << " ^ " << e;
    EXPECT_EQ(PlainPower(0.37, 0), 1.0);
    EXPECT_EQ(PlainPower(1, 0.37), 1.0);
    EXPECT_EQ(PlainPower(4, 0.5), 2.0);
}
