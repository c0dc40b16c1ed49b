// The shape library's box treatments and its built figures.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/fx_polygon_shape/runner.h"
#include "transitions/shape_library.h"

namespace qv::fx::test {
namespace {

TEST(ShapeLibrary, BoxTreatments) {
    struct Case {
        int shape;
        gdi::Rect box;  // x, y, w, h as left, top, right, bottom = w, h
        gdi::Rect same_as;
    };
    // Squared (stars, heart) or width-limited (bolt) boxes give the same
    // figure as the treated box itself.
    const Case cases[] = {
        {kFivePointedStar, {0, 0, 40, 20}, {10, 0, 20, 20}},
        {kFivePointedStar, {0, 0, 20, 41}, {0, 10, 20, 20}},
        {kSixPointedStar, {5, 5, 30, 20}, {10, 5, 20, 20}},
        {kHeart, {0, 0, 33, 20}, {6, 0, 20, 20}},
        {kLightningBolt, {0, 0, 40, 20}, {10, 0, 20, 20}},
        {kLightningBolt, {0, 0, 20, 40}, {0, 0, 20, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(
            ShapeRegion(c.shape, c.box.left, c.box.top, c.box.right, c.box.bottom) ==
            ShapeRegion(c.shape, c.same_as.left, c.same_as.top, c.same_as.right, c.same_as.bottom))
            << "shape " << c.shape;
    }
    // Unchanged boxes: the explosion keeps its width (its spikes reach
    // nearly to both sides).
    EXPECT_GT(ShapeRegion(kExplosion, 0, 0, 60, 20).Bounds().Width(), 50);
    EXPECT_THROW(ShapeRegion(2, 0, 0, 10, 10), std::invalid_argument);
}

TEST(ShapeLibrary, FiguresSitInTheirBoxAndMoveWithIt) {
    for (int shape : {0, 1, 6, 8, 9, 10, 15}) {
        const gdi::Region at_origin = ShapeRegion(shape, 0, 0, 50, 50);
        EXPECT_FALSE(at_origin.IsEmpty()) << shape;
        const gdi::Rect b = at_origin.Bounds();
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 50 && b.bottom <= 50) << shape;
        gdi::Region moved = ShapeRegion(shape, 17, -9, 50, 50);
        moved.Offset(-17, 9);
        EXPECT_TRUE(moved == at_origin) << shape;
    }
}

TEST(ShapeLibrary, StarPointsComeFromTheUnitTable) {
    // 21 x 21 box: a point (tx, ty) lands on (Round(20 tx), Round(20 ty)).
    const std::vector<gdi::Point> star{{10, 0}, {12, 7}, {20, 7}, {14, 12}, {16, 19}, {10, 15},
                                       {4, 19}, {6, 12}, {0, 7},  {8, 7},   {10, 0}};
    EXPECT_TRUE(ShapeRegion(kFivePointedStar, 0, 0, 21, 21) == gdi::Region::Polygon(star));
}

TEST(ShapeLibrary, HeartIsTwoLobesATriangleAndTheNotch) {
    // m = 20: r = 10, q = 5, s = 12, t = 6; the triangle's upper points lie
    // 5 from (5, 5) at 143.14 degrees and from (15, 5) at 36.86 degrees.
    gdi::Region expected = gdi::Region::Ellipse(0, 0, 12, 12);
    expected.Combine(expected, gdi::Region::Ellipse(8, 0, 20, 12), gdi::CombineMode::Or);
    expected.Combine(expected,
                     gdi::Region::Polygon(std::vector<gdi::Point>{{1, 8}, {19, 8}, {10, 20}}),
                     gdi::CombineMode::Or);
    expected.Combine(expected, gdi::Region::Rectangle(6, 6, 14, 12), gdi::CombineMode::Or);
    EXPECT_TRUE(ShapeRegion(kHeart, 0, 0, 20, 20) == expected)
        << Picture(ShapeRegion(kHeart, 0, 0, 20, 20), 20, 20);
}

TEST(ShapeLibrary, CrossIsAVerticalBarAndACrossbarAThirdDown) {
    // 100 x 100: width limited to 75 at x 12; bars min(22, 15) = 15 thick;
    // crossbar at Round(85 x 0.33) = 28.
    const gdi::Rect bars[] = {{42, 0, 57, 100}, {12, 28, 87, 43}};
    EXPECT_TRUE(ShapeRegion(kCross, 0, 0, 100, 100) == gdi::Region::FromRects(bars));
}

}  // namespace
}  // namespace qv::fx::test
