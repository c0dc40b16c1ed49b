// The random figures: fixed per transition, only growing in number, the
// generator left as it was, and the explosions turning with the parity of p.

#include <gtest/gtest.h>

#include "tests/fx_polygon_shape/runner.h"
#include "transitions/shape_library.h"
#include "transitions/shape_random.h"

namespace qv::fx::test {
namespace {

const int kRandomNumbers[] = {185, 192, 193, 194, 195};

// Builds the same arguments as Frame::Draw but asks only for the chosen figures, without drawing.
// The choice depends on the frame's random generator and handle.
RandomFigures Choose(int number, Frame& f, int percent) {
    gdi::Canvas canvas(f.frame);
    EffectArgs args{canvas, f.previous, f.next, f.frame.Bounds(), percent, f.random, f.handle};
    return ChooseRandomFigures(number, args);
}

// This is true when every point of smaller appears somewhere in larger. Order and repeats are
// ignored, and an empty smaller list is always included.
bool Includes(const std::vector<gdi::Point>& larger, const std::vector<gdi::Point>& smaller) {
    for (const gdi::Point& p : smaller)
        if (std::find(larger.begin(), larger.end(), p) == larger.end()) return false;
    return true;
}

// Every third percent is stepped through. Each choice must contain the previous centres, and the
// seed must be unchanged after each draw, so drawing leaves the generator's state as it found it.
TEST(RandomFigures, LaterTicksNeverLoseAFigureAndTheGeneratorIsRestored) {
    for (int number : kRandomNumbers) {
        Frame f(160, 120);
        const uint32_t seed = f.random.Seed();
        std::vector<gdi::Point> before;
        for (int p = 1; p <= 100; p += 3) {
            const RandomFigures now = Choose(number, f, p);
            EXPECT_TRUE(Includes(now.centres, before)) << number << " at " << p;
            before = now.centres;
            f.Draw(number, p);
            EXPECT_EQ(f.random.Seed(), seed) << number;
        }
        // Every figure at 100 %, some but not all half-way.
        const size_t all = Choose(number, f, 100).centres.size();
        // Half-way must choose some of the figures but strictly fewer than at 100 %.
        const size_t half = Choose(number, f, 50).centres.size();
        EXPECT_GT(half, 0u) << number;
        EXPECT_LT(half, all) << number;
    }
}

// Effect 195 is left out because its explosions turn with the parity of p. The difference of
// earlier minus now is empty only if no pixel revealed earlier was lost.
TEST(RandomFigures, RegionsOnlyGrowExceptTheTurningExplosions) {
    for (int number : {185, 192, 193, 194}) {
        Frame f(160, 120);
        gdi::Region earlier;
        for (int p : {10, 35, 60, 85, 100}) {
            f.DrawFresh(number, p);
            const gdi::Region now = f.Revealed();
            EXPECT_TRUE(gdi::Region::Combined(earlier, now, gdi::CombineMode::Diff).IsEmpty())
                << number << " at " << p;
            earlier = now;
        }
    }
}

TEST(RandomFigures, OtherTransitionsChooseOtherFigures) {
    Frame f(160, 120);
    const auto first = Choose(193, f, 50).centres;
    EXPECT_EQ(Choose(193, f, 50).centres, first);  // same transition, same choice
    // The default handle is 77; changing it alone must change the choice.
    f.handle = 78;
    EXPECT_NE(Choose(193, f, 50).centres, first);
}

TEST(RandomFigures, ExplosionsAlternateWithTheParityOfTheProgress) {
    // 160 x 120: half size 120 div 18 + 1 = 7, grid step 3.
    ASSERT_FALSE(ShapeRegion(kExplosion, 0, 0, 14, 14) ==
                 ShapeRegion(kTurnedExplosion, 0, 0, 14, 14));
    for (int p : {40, 41}) {
        Frame f(160, 120);
        const RandomFigures chosen = Choose(195, f, p);
        ASSERT_EQ(chosen.half_size, 7);
        gdi::Region expected;
        // For example, p = 40 is even and draws kExplosion, while p = 41 is odd and draws
        // kTurnedExplosion, each in a 14 × 14 box centred on its point.
        const int shape = p % 2 == 0 ? kExplosion : kTurnedExplosion;
        for (const gdi::Point& c : chosen.centres)
            expected.Combine(expected, ShapeRegion(shape, c.x - 7, c.y - 7, 14, 14),
                             gdi::CombineMode::Or);
        f.Draw(195, p);
        EXPECT_TRUE(f.Revealed() == InFrame(expected, 160, 120)) << p;
    }
}

TEST(RandomFigures, BigBoxesAreSquaresOnTheirOwnGrid) {
    // 100 x 60: c = 60 div 20 + 1 = 4, centres 4, 12, 20, ...
    Frame f(100, 60);
    const RandomFigures chosen = Choose(185, f, 30);
    ASSERT_FALSE(chosen.centres.empty());
    gdi::Region expected;
    for (const gdi::Point& c : chosen.centres) {
        // With c = 4, centres fall on an 8-pixel grid offset by 4, and each box spans c on every
        // side of its centre.
        EXPECT_EQ(c.x % 8, 4);
        EXPECT_EQ(c.y % 8, 4);
        expected.Combine(expected, gdi::Region::Rectangle(c.x - 4, c.y - 4, c.x + 4, c.y + 4),
                         gdi::CombineMode::Or);
    }
    f.Draw(185, 30);
    EXPECT_TRUE(f.Revealed() == InFrame(expected, 100, 60));
}

TEST(RandomFigures, SmallPicturesKeepAGridStepOfAtLeastOne) {
    // 20 x 20: half size 20 div 14 + 1 = 2, and 2 x 0.4 would be a step of 0.
    Frame f(20, 20);
    const RandomFigures chosen = Choose(193, f, 100);
    EXPECT_EQ(chosen.half_size, 2);
    // At 100 % every grid point is chosen: 10 odd values on each axis make 100 centres.
    ASSERT_EQ(chosen.centres.size(), 100u);  // i, j = 1, 3, ..., 19
    EXPECT_EQ(chosen.centres.front(), (gdi::Point{1, 1}));
    EXPECT_EQ(chosen.centres.back(), (gdi::Point{19, 19}));
}

}  // namespace
}  // namespace qv::fx::test
