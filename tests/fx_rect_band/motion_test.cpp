// Where the pixels of the pictures land: mirrored bands, stretched strips,
// and the frame's own content moved aside tick after tick.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/fx_rect_band/effect_runner.h"

namespace qv::fx::testing {
namespace {

// Red grows with x, green with y, so positions can be read back.
gdi::Bitmap Ramp(int width, int height) {
    gdi::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                       gdi::Color{static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * y), 7});
    return b;
}

// Unroll from Left at p = 50 on 100 wide: N's columns 60 ... 69 are shown
// mirrored over the columns 61 down to 50, the first one on column 61.
TEST(Motion, UnrollShowsTheFollowingStripMirrored) {
    EffectRun run(Solid(100, 4, kBlack), Ramp(100, 4));
    run.Draw(61, 50);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(run.frame.Pixel(x, 1), run.next.Pixel(x, 1)) << x;
    EXPECT_EQ(run.frame.Pixel(61, 1).r, 120);       // N's column 60
    EXPECT_NEAR(run.frame.Pixel(50, 1).r, 138, 1);  // N's column 69
    for (int x = 51; x <= 61; ++x)
        EXPECT_LE(run.frame.Pixel(x, 1).r, run.frame.Pixel(x - 1, 1).r) << x;
    EXPECT_EQ(run.frame.Pixel(62, 1), kBlack);
}

// Build up from Left at p = 50 on 100 wide: N's right half in place, and
// the tenth of N left of it (columns 40 ... 49) stretched over the left half.
TEST(Motion, BuildUpStretchesTheStripBesideTheCopiedPart) {
    EffectRun run(Solid(100, 4, kBlack), Ramp(100, 4));
    run.Draw(57, 50);
    for (int x = 50; x < 100; ++x) EXPECT_EQ(run.frame.Pixel(x, 2), run.next.Pixel(x, 2)) << x;
    EXPECT_EQ(run.frame.Pixel(0, 2).r, 80);   // N's column 40
    EXPECT_EQ(run.frame.Pixel(49, 2).r, 98);  // N's column 49
    for (int x = 1; x < 50; ++x)
        EXPECT_GE(run.frame.Pixel(x, 2).r, run.frame.Pixel(x - 1, 2).r) << x;
}

// Each tick moves the frame's content by the whole progress size, so after
// ticks at p = 10 and p = 20 (pw = 10, then 20) the old picture has moved
// by 30 while N shows its first 20 columns at the right.
TEST(Motion, PushMovesTheFrameByTheWholeProgressEveryTick) {
    EffectRun run(Ramp(100, 4), Solid(100, 4, kWhite));
    run.Draw(151, 10);
    run.Draw(151, 20);
    for (int x = 0; x < 70; ++x)
        EXPECT_EQ(run.frame.Pixel(x, 3), run.previous.Pixel(x + 30, 3)) << x;
    for (int x = 70; x < 80; ++x) EXPECT_EQ(run.frame.Pixel(x, 3), kWhite) << x;  // left by tick 1
    for (int x = 80; x < 100; ++x) EXPECT_EQ(run.frame.Pixel(x, 3), kWhite) << x;
}

TEST(Motion, PushDownReadsItsOwnSourceBeforeWriting) {
    EffectRun run(Ramp(4, 100), Solid(4, 100, kWhite));
    run.Draw(154, 25);  // H >= W: ph = 25
    for (int y = 25; y < 100; ++y)
        EXPECT_EQ(run.frame.Pixel(1, y), run.previous.Pixel(1, y - 25)) << y;
    for (int y = 0; y < 25; ++y) EXPECT_EQ(run.frame.Pixel(1, y), kWhite) << y;
}

// Squeeze left at p = 50: the whole frame is halved into the left half.
TEST(Motion, SqueezeHalvesTheFrameBesideTheEnteringEdge) {
    EffectRun run(Ramp(100, 4), Ramp(100, 4));
    run.next = Solid(100, 4, kWhite);
    run.Draw(155, 50);
    for (int x = 0; x < 50; ++x) EXPECT_NEAR(run.frame.Pixel(x, 0).r, 4 * x + 1, 1) << x;
    for (int x = 50; x < 100; ++x) EXPECT_EQ(run.frame.Pixel(x, 0), kWhite) << x;
}

// Shredded from the left at p = 50 on 100 x 40: one-pixel strips, each
// revealed from the left edge to its own random length in [40, 60).
TEST(Motion, ShreddedStripsEndRaggedAroundTheFront) {
    EffectRun run(Solid(100, 40, kBlack), Solid(100, 40, kWhite));
    run.Draw(95, 50);
    int shortest = 100, longest = 0;
    for (int y = 0; y < 40; ++y) {
        int length = 0;
        while (length < 100 && run.frame.Pixel(length, y) == kWhite) ++length;
        for (int x = length; x < 100; ++x)
            ASSERT_EQ(run.frame.Pixel(x, y), kBlack) << x << ", " << y;
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    EXPECT_GE(shortest, 40);
    EXPECT_LT(longest, 60);
    EXPECT_GT(longest - shortest, 5);  // ragged, not a straight front
}

// Speckled from the left at p = 50 on 200 x 20: the front at 100, a zone of
// 10 cells of 2 pixels ahead of it; the first two cells are certain, the
// rest loose, nothing beyond the zone.
TEST(Motion, SpecklesThinOutAheadOfTheFront) {
    EffectRun run(Solid(200, 20, kBlack), Solid(200, 20, kWhite));
    run.Draw(147, 50);
    int loose = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 104; ++x) ASSERT_EQ(run.frame.Pixel(x, y), kWhite) << x << ", " << y;
        for (int x = 104; x < 120; ++x) loose += run.frame.Pixel(x, y) == kWhite;
        for (int x = 120; x < 200; ++x) ASSERT_EQ(run.frame.Pixel(x, y), kBlack) << x << ", " << y;
    }
    EXPECT_GT(loose, 0);
    EXPECT_LT(loose, 16 * 20);
}

// Once the front reaches the far edge the zone is gone: no speckle is
// drawn, so the shared generator is not advanced.
TEST(Motion, NoSpecklesOnceTheFrontReachedTheFarEdge) {
    for (int number = 147; number <= 150; ++number) {
        EffectRun run(Solid(200, 100, kBlack), Solid(200, 100, kWhite));
        run.Draw(number, 100);
        EXPECT_EQ(run.random.Seed(), 12345u) << "effect " << number;
        EXPECT_TRUE(run.frame == run.next) << "effect " << number;
    }
}

}  // namespace
}  // namespace qv::fx::testing
