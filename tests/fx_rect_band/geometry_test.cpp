// Which pixels each effect reveals at a given progress: a white next picture
// over a grey previous one, compared with the rectangles worked out by hand
// from the effect's table row (W x H, pw and ph from the progress).

#include <gtest/gtest.h>

#include <functional>

#include "tests/fx_rect_band/effect_runner.h"

namespace qv::fx::testing {
namespace {

struct GeometryCase {
    int number;
    int width, height, percent;
    std::function<bool(int x, int y)> white;
};

// The ellipse of the box (l, t, r, b) by its pixel centres.
bool InEllipse(int x, int y, long l, long t, long r, long b) {
    const long w = r - l, h = b - t;
    const long dx = 2 * x + 1 - l - r, dy = 2 * y + 1 - t - b;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

const GeometryCase kCases[] = {
    // 40 x 20 at p = 50: pw = 20, ph = 10.
    {31, 40, 20, 50, [](int x, int) { return x < 20; }},
    {32, 40, 20, 50, [](int x, int) { return x >= 20; }},
    {34, 40, 20, 50, [](int, int y) { return y >= 10; }},
    {36, 40, 20, 50, [](int x, int y) { return x >= 20 && y < 10; }},
    {37, 40, 20, 50, [](int x, int y) { return x < 20 && y >= 10; }},
    {47, 40, 20, 50, [](int, int y) { return y >= 5 && y < 15; }},
    {48, 40, 20, 50, [](int x, int) { return x >= 10 && x < 30; }},
    {49, 40, 20, 50, [](int x, int y) { return x < 20 && y < 10; }},
    {52, 40, 20, 50, [](int x, int y) { return x >= 20 && y >= 10; }},
    {53, 40, 20, 50, [](int, int y) { return y < 5 || y >= 15; }},
    {54, 40, 20, 50, [](int, int y) { return y >= 5 && y < 15; }},
    {55, 40, 20, 50, [](int x, int) { return x < 10 || x >= 30; }},
    {56, 40, 20, 50, [](int x, int) { return x >= 10 && x < 30; }},
    {65, 40, 20, 50, [](int x, int) { return x < 20; }},
    {68, 40, 20, 50, [](int, int y) { return y >= 10; }},
    {74, 40, 20, 50, [](int x, int y) { return (x < 10 || x >= 30) && (y < 5 || y >= 15); }},
    {75, 40, 20, 50, [](int x, int y) { return (x < 10 || x >= 30) && (y < 5 || y >= 15); }},
    {76, 40, 20, 50,
     [](int x, int y) {
         return (x < 10 && y < 10) || (x >= 20 && y < 5) || (x >= 30 && y >= 10) ||
                (x < 20 && y >= 15);
     }},
    {152, 40, 20, 50, [](int x, int) { return x < 20; }},
    {157, 40, 20, 50, [](int, int y) { return y >= 10; }},
    // Unroll: the mirrored band reaches one column past its far edge e:
    // half the unrolled width early, a tenth of W in the middle, half the
    // rest late.
    {61, 100, 10, 10, [](int x, int) { return x < 15 + 2; }},
    {61, 100, 10, 50, [](int x, int) { return x < 60 + 2; }},
    {61, 100, 10, 90, [](int x, int) { return x < 95 + 2; }},
    {62, 100, 10, 10, [](int x, int) { return x >= 85; }},
    {62, 100, 10, 50, [](int x, int) { return x >= 40; }},
    {63, 10, 100, 50, [](int, int y) { return y < 60 + 2; }},
    {64, 10, 100, 90, [](int, int y) { return y >= 5; }},
    // Page flips on 40 wide: the half page of P narrows, then N's widens.
    {186, 40, 20, 25, [](int x, int) { return x >= 30; }},
    {187, 40, 20, 75, [](int x, int) { return x > 10; }},
    {188, 40, 20, 25, [](int x, int) { return x < 10; }},
    {189, 40, 20, 75, [](int x, int) { return x < 30; }},
    // Curved wipe from the left at pw = 20: the rounded rectangle
    // (-80, 0, 40, 21) with 80 x 80 corners is its middle row plus the
    // right corner ellipse (-40, 0, 40, 21).
    {77, 40, 20, 50, [](int x, int y) { return y == 10 || InEllipse(x, y, -40, 0, 40, 21); }},
    // Bars (band 1 pixel on 40 x 20): p = 25 gives a = 2pw = 20 (first
    // phase), p = 75 gives a = 60 (second phase: even bands complete).
    {85, 40, 20, 25, [](int x, int y) { return y % 2 == 0 && x < 20; }},
    {86, 40, 20, 25, [](int x, int y) { return y % 2 == 0 && x >= 20; }},
    {89, 40, 20, 25, [](int x, int y) { return y % 2 == 0 && x < 20; }},
    {89, 40, 20, 75, [](int x, int y) { return y % 2 == 0 || x >= 20; }},
    // The switch happens the moment a passes W: a = 40 at p = 50 and 51,
    // a = 42 at p = 52.
    {89, 40, 20, 51, [](int, int y) { return y % 2 == 0; }},
    {89, 40, 20, 52, [](int x, int y) { return y % 2 == 0 || x >= 38; }},
    {90, 40, 20, 51, [](int, int y) { return y % 2 == 0; }},
    {90, 40, 20, 52, [](int x, int y) { return y % 2 == 0 || x < 2; }},
    {90, 40, 20, 25, [](int x, int y) { return y % 2 == 0 && x >= 20; }},
    {90, 40, 20, 75, [](int x, int y) { return y % 2 == 0 || x < 20; }},
    {91, 40, 20, 75, [](int x, int y) { return x % 2 == 0 || y >= 10; }},
    {92, 40, 20, 75, [](int x, int y) { return x % 2 == 0 || y < 10; }},
    {93, 40, 20, 50, [](int x, int y) { return y % 2 == 1 ? x < 20 : x >= 20; }},
    {94, 40, 20, 50, [](int x, int y) { return x % 2 == 1 ? y < 10 : y >= 10; }},
    {122, 40, 20, 25,
     [](int x, int y) { return (y % 2 == 0 && x >= 20) || (x % 2 == 0 && y >= 10); }},
    // 132 on 100 x 100 at p = 25 (a = b = 50, bands of 3): where the bars
    // from the bottom right cross those from the top left.
    {132, 100, 100, 25,
     [](int x, int y) { return (x / 3) % 2 == 0 && (y / 3) % 2 == 0 && ((x >= 50) != (y >= 50)); }},
    // Blinds: n = 3 rows on 80 high (a = 2), n = 2 columns on 40 wide (a = 1).
    {159, 20, 80, 50, [](int, int y) { return y % 6 >= 1 && y % 6 < 5; }},
    {160, 40, 20, 50, [](int x, int) { return x % 4 == 1 || x % 4 == 2; }},
    // Uneven blinds: period pw = 20 (ph = 10), each open by half of it.
    {161, 40, 20, 50, [](int x, int) { return x % 20 < 10; }},
    {162, 40, 20, 50, [](int x, int) { return x % 20 >= 10; }},
    {163, 40, 20, 50, [](int, int y) { return y % 10 < 5; }},
    {164, 40, 20, 50, [](int, int y) { return y % 10 >= 5; }},
    // Rectangles: stripes of 2a = 2 around -m, 2m, 5m, ... below the side
    // (m = 1 across 20 rows, m = 2 across 40 columns) added to the uneven
    // blinds.
    {165, 40, 20, 50, [](int x, int y) { return (y % 3 != 0 && y < 18) || x % 20 < 10; }},
    {168, 40, 20, 50, [](int x, int y) { return ((x + 3) % 6 < 2 && x < 36) || y % 10 >= 5; }},
};

TEST(Geometry, RevealedPixelsMatchTheRows) {
    const gdi::Color grey{128, 128, 128};
    for (const GeometryCase& c : kCases) {
        EffectRun run(Solid(c.width, c.height, grey), Solid(c.width, c.height, kWhite));
        run.Draw(c.number, c.percent);
        EXPECT_EQ(Mask(run.frame, kWhite), MaskOf(c.width, c.height, c.white))
            << "effect " << c.number << " at p = " << c.percent;
    }
}

TEST(Geometry, PageFlipLineSitsOnTheCentreAtHalfWay) {
    EffectRun run(Solid(40, 6, kWhite), Solid(40, 6, kWhite));
    run.Draw(187, 50);
    EXPECT_EQ(Mask(run.frame, kBlack), MaskOf(40, 6, [](int x, int) { return x == 20; }));
}

// Nothing is drawn while the progress size is 0 (40 x 20: pw = 0 up to p = 1).
TEST(Geometry, UnevenBlindsAndRectanglesWaitForAProgressSize) {
    for (int number = 161; number <= 168; ++number) {
        for (int percent : {0, 1}) {
            EffectRun run(Pattern(40, 20, 1), Pattern(40, 20, 90));
            run.Draw(number, percent);
            EXPECT_TRUE(run.frame == run.previous) << "effect " << number << " at p = " << percent;
        }
    }
}

}  // namespace
}  // namespace qv::fx::testing
