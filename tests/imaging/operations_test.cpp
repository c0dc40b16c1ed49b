// Quarter turns, resampling, the colour correction arithmetic, the placeholder.

#include "platform/imaging/operations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

// Returns the address of pixel (x, y). It takes the start of row y from Row and steps three bytes
// per pixel, so every test here assumes packed three-byte pixels. It only reads within row y,
// whatever the stride.
const std::uint8_t* Px(const Picture& p, int x, int y) {
    return p.Row(y) + 3 * x;
}

TEST(Turns, MovePixelsExactly) {
    const Picture src = test::Gradient(5, 3);
    const Picture right = TurnClockwise(src);
    // A clockwise turn of a 5 x 3 picture gives 3 x 5: the width and height swap.
    ASSERT_EQ(right.Width(), 3);
    ASSERT_EQ(right.Height(), 5);
    // The top-left pixel goes to the top-right corner when turned clockwise.
    EXPECT_EQ(std::memcmp(Px(right, 2, 0), Px(src, 0, 0), 3), 0);
    // Clockwise, source (x, y) lands at (h - 1 - y, x). So the bottom-right pixel (4, 2) lands at
    // (3 - 1 - 2, 4) = (0, 4), the bottom-left corner.
    EXPECT_EQ(std::memcmp(Px(right, 0, 4), Px(src, 4, 2), 3), 0);
    const Picture left = TurnCounterClockwise(src);
    // Counter-clockwise, (x, y) lands at (y, w - 1 - x). So (0, 0) goes to (0, 4) and (4, 2) goes
    // to (2, 0).
    EXPECT_EQ(std::memcmp(Px(left, 0, 4), Px(src, 0, 0), 3), 0);
    EXPECT_EQ(std::memcmp(Px(left, 2, 0), Px(src, 4, 2), 3), 0);
}

// "Flip Right" then "Flip Left" gives the picture back pixel for pixel; so do
// four "Flip Right" in a row.
TEST(Turns, RightThenLeftAndFourRightsGiveThePictureBack) {
    // The sizes cover 1 x 1, wide and narrow non-square pictures, and a square one. On a square
    // picture a wrong swap of width and height would not show in the size.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {130, 67}, {64, 64}}) {
        const Picture src = test::Gradient(w, h);
        EXPECT_EQ(TurnCounterClockwise(TurnClockwise(src)), src);
        EXPECT_EQ(TurnClockwise(TurnCounterClockwise(src)), src);
        Picture p = src;
        // Four clockwise turns must give back the source byte for byte, not just the same size.
        for (int i = 0; i < 4; ++i) p = TurnClockwise(p);
        EXPECT_EQ(p, src);
    }
}

// Any count of quarter turns is the same as that many clockwise turns in a
// row; negative counts turn the other way.
TEST(Turns, ACountOfQuarterTurnsIsThatManyTurnsInARow) {
    const Picture src = test::Gradient(7, 3);
    Picture clockwise = src;
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(Turned(src, k), clockwise) << k;
        EXPECT_EQ(Turned(Turned(src, k), -k), src) << k;
        clockwise = TurnClockwise(clockwise);
    }
    EXPECT_EQ(Turned(src, -1), TurnCounterClockwise(src));
    // -6 and 2 are equal modulo 4, so both must give the same picture.
    EXPECT_EQ(Turned(src, -6), Turned(src, 2));
}

// The thumbnail of a turned picture made without turning it is exactly the
// one of the turned picture: reduced, enlarged, equal, odd sizes and 1 x 1.
TEST(Turns, ResampleTurnedIsResampleOfTheTurnedPicture) {
    struct Case {
        int w, h, tw, th;
    };
    // The cases reduce, swap to the turned size, keep the size, enlarge odd sizes, and go down to
    // 1 x 1. The last case is a long thin strip. Each case is tried with k from -1 to 4.
    for (const Case c : {Case{130, 67, 40, 77}, Case{130, 67, 67, 130}, Case{130, 67, 130, 67},
                         Case{9, 5, 23, 31}, Case{1, 1, 3, 2}, Case{64, 64, 1, 1},
                         Case{200, 3, 2, 150}})
        for (int k = -1; k <= 4; ++k) {
            const Picture src = test::Gradient(c.w, c.h);
            // Equality is exact, so ResampleTurned must pick the same nearest source pixel as
            // resampling the already turned picture.
            EXPECT_EQ(ResampleTurned(src, k, c.tw, c.th),
                      Resample(Turned(src, k), c.tw, c.th, Filter::kNearest))
                << c.w << "x" << c.h << " to " << c.tw << "x" << c.th << " turned " << k;
        }
}

TEST(Resample, NearestTakesTheNearestSourcePixel) {
    const Picture src = test::Gradient(4, 2);
    const Picture big = Resample(src, 8, 4, Filter::kNearest);
    // Doubling each side maps output pixel x to source pixel x / 2. For example, outputs 6 and 7
    // both take source 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(std::memcmp(Px(big, x, y), Px(src, x / 2, y / 2), 3), 0);
    const Picture small = Resample(test::Gradient(9, 9), 3, 3, Filter::kNearest);
    const Picture src9 = test::Gradient(9, 9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(std::memcmp(Px(small, x, y), Px(src9, 3 * x + 1, 3 * y + 1), 3), 0);
    // The colour dialog's preview: 400 x 300 to 521 x 390.
    const Picture preview = Resample(test::Gradient(400, 300), 521, 390, Filter::kNearest);
    EXPECT_EQ(preview.Width(), 521);
    EXPECT_EQ(preview.Height(), 390);
}

TEST(Resample, LanczosKeepsAFlatColourFlat) {
    Picture flat(300, 200);
    flat.Fill(10, 128, 250);
    // The test needs exact equality, so any weights at a pixel that do not sum to one after
    // rounding would show here. This holds at the borders too, and in the 1 x 1 case.
    for (auto [w, h] : {std::pair{97, 61}, {300, 50}, {40, 200}, {641, 433}, {1, 1}}) {
        const Picture out = Resample(flat, w, h, Filter::kLanczos3);
        ASSERT_EQ(out.Width(), w);
        ASSERT_EQ(out.Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(Px(out, x, y)[0], 10);
                ASSERT_EQ(Px(out, x, y)[1], 128);
                ASSERT_EQ(Px(out, x, y)[2], 250);
            }
    }
}

TEST(Resample, TinyPicturesAndLongThinOnes) {
    // `one` only holds the expected colour that every output pixel is compared against.
    Picture one(1, 1);
    one.Fill(7, 8, 9);
    // Each entry is source width, source height, target width, target height. The extremes include
    // 5000 x 2 down to 33 x 7, and 1 x 1 up to 50 x 3.
    for (auto [sw, sh, w, h] : {std::array{1, 1, 50, 3},
                                {3, 1, 1, 40},
                                {1, 300, 17, 1},
                                {5000, 2, 33, 7},
                                {2, 2, 1, 1}}) {
        Picture src(sw, sh);
        src.Fill(7, 8, 9);
        const Picture out = Resample(src, w, h, Filter::kLanczos3);
        ASSERT_EQ(out.Width(), w);
        ASSERT_EQ(out.Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(std::memcmp(Px(out, x, y), Px(one, 0, 0), 3), 0);
    }
}

TEST(Resample, LanczosFollowsASmoothPicture) {
    // A smooth picture halved and doubled stays close to the nearest version.
    Picture smooth(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            std::uint8_t* p = smooth.Row(y) + 3 * x;
            // 128 ± 100 stays within 28..228, so the casts never wrap. The blue ramp peaks at (199
            // + 119) / 2 = 159.
            p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 20.0));
            p[1] = static_cast<std::uint8_t>(128 + 100 * std::cos(y / 15.0));
            p[2] = static_cast<std::uint8_t>((x + y) / 2);
        }
    const Picture half = Resample(smooth, 100, 60, Filter::kLanczos3);
    // Lanczos and nearest disagree by at most 6 on this smooth picture.
    EXPECT_LE(test::MaxDifference(half, Resample(smooth, 100, 60, Filter::kNearest)), 6);
    const Picture twice = Resample(smooth, 400, 240, Filter::kLanczos3);
    EXPECT_LE(test::MaxDifference(Resample(twice, 200, 120, Filter::kNearest), smooth), 3);
    // Resampling to the same size with Lanczos must return the picture unchanged.
    EXPECT_EQ(Resample(smooth, 200, 120, Filter::kLanczos3), smooth);
}

TEST(Resample, RefusesEmptySizes) {
    EXPECT_THROW(Resample(test::Gradient(4, 4), 0, 3, Filter::kNearest), std::invalid_argument);
    EXPECT_THROW(Resample(Picture(), 3, 3, Filter::kLanczos3), std::invalid_argument);
}

// A picture holding every value in every channel, in many combinations.
Picture Spread() {
    Picture p(256, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* px = p.Row(y) + 3 * x;
            px[0] = static_cast<std::uint8_t>(x);
            // The casts wrap modulo 256. For example, 255 - x + 11 * y at x = 0, y = 15 is 420,
            // which is stored as 164.
            px[1] = static_cast<std::uint8_t>(x * (y + 1) + 37 * y);
            px[2] = static_cast<std::uint8_t>(255 - x + 11 * y);
        }
    return p;
}

Picture Adjusted(int b, int c, int s) {
    // Each call works on a fresh copy of Spread, so no adjustment carries over to the next one.
    Picture p = Spread();
    AdjustBrightnessContrastSaturation(p, b, c, s);
    return p;
}

// The colour correction's edge cases.
TEST(AdjustBrightnessContrastSaturation, AllZeroChangesNothing) {
    EXPECT_EQ(Adjusted(0, 0, 0), Spread());
}

TEST(AdjustBrightnessContrastSaturation, ContrastMinus100GivesFlat170) {
    const Picture p = Adjusted(0, -100, 0);
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < 3 * p.Width(); ++x) ASSERT_EQ(p.Row(y)[x], 170);
}

TEST(AdjustBrightnessContrastSaturation, Contrast100EqualsContrast99) {
    EXPECT_EQ(Adjusted(0, 100, 0), Adjusted(0, 99, 0));
    EXPECT_EQ(Adjusted(30, 100, -20), Adjusted(30, 99, -20));
    // Contrast 99 must differ from 98, so the cap applies only at 100.
    EXPECT_NE(Adjusted(0, 98, 0), Adjusted(0, 99, 0));
}

TEST(AdjustBrightnessContrastSaturation, BrightnessMinus100GivesC1) {
    Picture p = Adjusted(-100, 0, 0);  // C[1] = 1 with contrast 0
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < 3 * p.Width(); ++x) ASSERT_EQ(p.Row(y)[x], 1);
    // With contrast 50: C[1] = round((1 - 170) / cos(0.785398...) + 170) = round(-69.0) -> 0.
    p = Adjusted(-100, 50, 0);
    for (int x = 0; x < 3 * p.Width(); ++x) ASSERT_EQ(p.Row(0)[x], 0);
    // With contrast -50: k = cos(-0.7854) = 0.70710..., C[1] = round(-119.50... + 170) = 50.
    p = Adjusted(-100, -50, 0);
    for (int x = 0; x < 3 * p.Width(); ++x) ASSERT_EQ(p.Row(0)[x], 50);
}

TEST(AdjustBrightnessContrastSaturation, SaturationMinus100Greys) {
    const Picture src = Spread();
    const Picture p = Adjusted(0, 0, -100);
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const std::uint8_t* s = Px(src, x, y);
            const std::uint8_t* d = Px(p, x, y);
            // L is the truncated mean. For example, (10 + 20 + 90) / 3 = 40.
            const int L = (s[0] + s[1] + s[2]) / 3;
            ASSERT_EQ(d[0], L);
            ASSERT_EQ(d[1], L);
            ASSERT_EQ(d[2], L);
        }
}

TEST(AdjustBrightnessContrastSaturation, FollowsTheTableSteps) {
    // Brightness 50: f = 384; T[j] = min((j - 1) * 384 / 256 + 1, 255) for j >= 1.
    const Picture src = Spread();
    const Picture p = Adjusted(50, 0, 0);
    for (int x = 0; x < 3 * src.Width(); ++x) {
        const int j = src.Row(3)[x];
        // q is 256 times the table value before flooring. For j = 100: 99 * 384 + 256 = 38272, and
        // / 256 gives 149. For j = 255: 97792 / 256 = 382, which is capped at 255.
        const int q = (j - 1) * 384 + 256;
        // Only j = 0 makes q negative (-128), and that value is expected to give 0.
        const int expected = q < 0 ? 0 : std::min(q / 256, 255);
        ASSERT_EQ(p.Row(3)[x], expected) << "value " << j;
    }
    // Saturation 100: g = 512, S[v] = 2 (v + 1); a pixel (10, 20, 90) has
    // L = 40, d = 40 - 82 = -42 and becomes (-42 + 22, -42 + 42, -42 + 182).
    Picture one(1, 1);
    // The comma operator sets all three channels in one statement.
    one.Row(0)[0] = 10, one.Row(0)[1] = 20, one.Row(0)[2] = 90;
    AdjustBrightnessContrastSaturation(one, 0, 0, 100);
    // -20 is clamped to 0.
    EXPECT_EQ(one.Row(0)[0], 0);
    EXPECT_EQ(one.Row(0)[1], 0);
    EXPECT_EQ(one.Row(0)[2], 140);
    // Contrast 20: k = 1 / cos(0.314159...) = 1.05146...; C[0] = round(170 - 178.75) = -9 -> 0,
    // C[255] = round(85 * 1.05146 + 170) = round(259.37) -> 255, C[100] = round(96.4) = 96.
    Picture grey(3, 1);
    // Each pixel has equal channels (0, 100, 255), so the saturation step does not move them. Only
    // channel 0 is checked below.
    grey.Row(0)[0] = 0, grey.Row(0)[3] = 100, grey.Row(0)[6] = 255;
    grey.Row(0)[1] = grey.Row(0)[2] = 0;
    grey.Row(0)[4] = grey.Row(0)[5] = 100;
    grey.Row(0)[7] = grey.Row(0)[8] = 255;
    AdjustBrightnessContrastSaturation(grey, 0, 20, 0);
    EXPECT_EQ(grey.Row(0)[0], 0);
    EXPECT_EQ(grey.Row(0)[3], 96);
    EXPECT_EQ(grey.Row(0)[6], 255);
}

TEST(Placeholder, IsAQuestionMarkOnWhite) {
    const Picture p = PlaceholderPicture();
    ASSERT_EQ(p.Width(), 256);
    ASSERT_EQ(p.Height(), 256);
    EXPECT_EQ(Px(p, 0, 0)[0], 255);         // white corner
    // The expected value 64 is checked in channel 0 at the dot, channel 1 at the arc's top, and
    // channel 2 for the white inside the arc.
    EXPECT_EQ(Px(p, 128, 204)[0], 64);      // the dot
    EXPECT_EQ(Px(p, 128, 92 - 43)[1], 64);  // the top of the arc
    EXPECT_EQ(Px(p, 128, 92)[2], 255);      // inside the arc
    EXPECT_EQ(Px(p, 128, 184)[0], 255);     // between stem and dot
}

}  // namespace
}  // namespace qv::imaging
