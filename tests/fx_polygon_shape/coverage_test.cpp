// Properties over the whole catalogue of the polygon and shape effects:
// every routine draws only the two pictures and leaves no clipping region,
// also on tiny frames; the effects that should fill the frame at 100 % do.

#include <gtest/gtest.h>

#include "tests/fx_polygon_shape/runner.h"
#include "transitions/poly_tiles.h"

namespace qv::fx::test {
namespace {

const int kAllNumbers[] = {113, 114, 115, 116, 117, 118, 133, 134, 135, 136, 137, 138,
                           139, 140, 141, 142, 143, 144, 145, 146, 169, 170, 171, 172,
                           173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184,
                           185, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
                           201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212};

TEST(PolygonAndShapeEffects, EveryNumberIsBound) {
    for (int number : kAllNumbers) EXPECT_NE(EffectRoutineOf(number), nullptr) << number;
}

// Sizes down to 2 x 2 and thin strips make grid steps, tile counts and
// figure boxes 0 or 1; nothing may hang, throw or draw anything but the pictures.
TEST(PolygonAndShapeEffects, DrawOnlyThePicturesOnAnyFrameSize) {
    const std::pair<int, int> sizes[] = {{2, 2}, {3, 2}, {1, 9}, {27, 5}, {31, 44}};
    for (auto [w, h] : sizes) {
        for (int number : kAllNumbers) {
            Frame f(w, h);
            for (int p : {1, 13, 50, 87, 99, 100}) {
                f.Draw(number, p);
                ASSERT_TRUE(f.OnlyPreviousOrNext())
                    << number << " on " << w << "x" << h << " at " << p;
            }
        }
    }
}

// Corner, edge, arrow, bow tie, cross, diamond, rotation and grid effects,
// circles and random figures: nothing of the previous picture is left at
// 100 % (the other figures may leave gaps that the final frame closes).
TEST(PolygonAndShapeEffects, FillTheFrameAtHundredPercent) {
    const int covering[] = {113, 115, 117, 118, 133, 134, 135, 136, 137, 138,
                            141, 142, 143, 144, 145, 146, 169, 170, 171, 172,
                            173, 174, 175, 176, 177, 178, 181, 182, 185};
    for (auto [w, h] : {std::pair{40, 30}, std::pair{30, 40}, std::pair{64, 64}}) {
        const gdi::Region whole = gdi::Region::Rectangle(0, 0, w, h);
        for (int number : covering) {
            Frame f(w, h);
            f.Draw(number, 100);
            EXPECT_TRUE(f.Revealed() == whole) << number << " on " << w << "x" << h << "\n"
                                               << Picture(f.Revealed(), w, h);
        }
    }
}

TEST(TriangularWipe, TilesPerAxisFollowTheLongerSide) {
    const std::pair<int, int> cases[] = {{2, 1},   {134, 1}, {314, 1},  {315, 2},
                                         {494, 2}, {495, 3}, {1920, 10}};
    for (auto [side, tiles] : cases) EXPECT_EQ(TriangularWipeTiles(side), tiles) << side;

    // 314 pixels wide: one tile per axis, the triangles grow from the frame's
    // corners (the one at the top right reaches in); 315: two, so a triangle
    // also grows from the middle of the top edge (its corner at x = 157).
    for (auto [w, middle_grows] : {std::pair{314, false}, std::pair{315, true}}) {
        Frame f(w, 40);
        f.Draw(184, 10);
        EXPECT_TRUE(f.Revealed().Contains(w - 10, 0)) << w;
        EXPECT_EQ(f.Revealed().Contains(w / 2 - 10, 0), middle_grows) << w;
    }
}

TEST(ShapeWipes, CrossesStartFromThePreviousPictureEveryTick) {
    for (int number : {209, 210}) {
        Frame f(90, 70);
        f.Draw(number, 20);
        const gdi::Region fresh = f.Revealed();
        f.DrawFresh(number, 70);
        f.Draw(number, 20);  // after a later tick: the larger cross is gone
        EXPECT_TRUE(f.Revealed() == fresh) << number;
    }
    // The other wipes only add to the frame.
    Frame f(90, 70);
    f.Draw(201, 60);
    const gdi::Region large = f.Revealed();
    f.Draw(201, 20);
    EXPECT_TRUE(f.Revealed() == large);
}

TEST(ShapeWipes, CrossFromTheCentreIsTwoBarsOfTheScaledBox) {
    // 100 x 100 at 10 %: pw = ph = 10, a = Round(3.6 x 10) = 36, box
    // (14, 14)-(86, 86); width limited to 54 at x 23; bars 11 thick (0.2 x 54),
    // the crossbar at 14 + Round(61 x 0.33) = 34.
    Frame f(100, 100);
    f.Draw(209, 10);
    const gdi::Rect bars[] = {{44, 14, 55, 86}, {23, 34, 77, 45}};
    EXPECT_TRUE(f.Revealed() == gdi::Region::FromRects(bars)) << Picture(f.Revealed(), 100, 100);
}

TEST(ShapeWipes, InAndOutIsARingBetweenTwoFigures) {
    // 40 x 40 at 50 %: pw = ph = 20, e = f = 10; the diamond ring lies
    // between the outer diamond through (-10, 20) and the inner through (10, 20).
    Frame f(40, 40);
    f.Draw(183, 50);
    const gdi::Region outer =
        gdi::Region::Polygon(std::vector<gdi::Point>{{-10, 20}, {20, -10}, {50, 20}, {20, 50}});
    const gdi::Region inner =
        gdi::Region::Polygon(std::vector<gdi::Point>{{10, 20}, {20, 10}, {30, 20}, {20, 30}});
    EXPECT_TRUE(f.Revealed() ==
                InFrame(gdi::Region::Combined(outer, inner, gdi::CombineMode::Xor), 40, 40));
    EXPECT_FALSE(f.Revealed().Contains(20, 20));  // the centre is the inner figure
    EXPECT_FALSE(f.Revealed().Contains(0, 0));    // the corners are not reached yet
}

}  // namespace
}  // namespace qv::fx::test
