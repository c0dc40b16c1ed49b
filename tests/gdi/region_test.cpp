// Regions: which pixels each shape covers, combination, rectangle lists.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/gdi/region.h"
#include "tests/gdi/mask.h"

namespace qv::gdi {
namespace {

using test::Mask;
using i128 = __int128;

// The shape rules evaluated pixel by pixel, straight from their definitions.
bool InEllipse(Rect box, std::int64_t x, std::int64_t y) {
    // Uses 128-bit arithmetic because the squared products overflow 64 bits for the huge boxes
    // below. Doubling the coordinates keeps pixel centres whole: dx = 2x + 1 - l - r is twice the
    // offset of the centre from the box middle. Example for box 0..4 at (0, 0): dx = dy = -3, and
    // 9*16 + 9*16 = 288 > 256, so the corner is out.
    box = box.Normalized();
    const i128 w = i128{box.right} - box.left, h = i128{box.bottom} - box.top;
    if (w <= 0 || h <= 0) return false;
    const i128 dx = 2 * i128{x} + 1 - box.left - box.right;
    const i128 dy = 2 * i128{y} + 1 - box.top - box.bottom;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

// A pixel inside the normalised box counts if its centre lies in the horizontal or vertical band
// between the corner ellipses, or inside one of the four corner ellipses. Corner sizes are made
// positive and clamped to the box sides, so oversized corners turn the shape into its ellipse.
// Example, 8 x 8 with 4 x 4 corners at (0, 0): 2x + 1 = 1 is below 4 on both axes, and the corner
// ellipse rejects it.
bool InRoundRect(Rect box, int ew, int eh, int x, int y) {
    box = box.Normalized();
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    if (!(l <= x && x < r && t <= y && y < b)) return false;
    ew = std::min(std::abs(ew), r - l);
    eh = std::min(std::abs(eh), b - t);
    const bool cross = (2 * l + ew <= 2 * x + 1 && 2 * x + 1 <= 2 * r - ew) ||
                       (2 * t + eh <= 2 * y + 1 && 2 * y + 1 <= 2 * b - eh);
    return cross || InEllipse({l, t, l + ew, t + eh}, x, y) ||
           InEllipse({r - ew, t, r, t + eh}, x, y) || InEllipse({l, b - eh, l + ew, b}, x, y) ||
           InEllipse({r - ew, b - eh, r, b}, x, y);
}

// Casts a horizontal line through the pixel centre y + 0.5. Each edge it crosses, at or left of
// the centre, adds +1 going down and -1 going up, and a non-zero total means the pixel is inside.
// The half-open test on y counts a shared vertex once and skips horizontal edges, so the division
// never sees a zero. A two-point polygon's edge and its reverse cancel out.
bool InPolygon(const std::vector<Point>& pts, int x, int y) {
    const double yc = y + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        if (!(std::min(a.y, b.y) <= yc && yc < std::max(a.y, b.y))) continue;
        const double xc = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        if (xc <= x + 0.5) winding += b.y > a.y ? 1 : -1;
    }
    return winding != 0;
}

struct MaskCase {
    const char* name;
    Region region;
    Rect box;
    std::vector<std::string> expected;
};

TEST(RegionShapes, SmallShapesCoverTheHandCountedPixels) {
    const std::vector<Point> triangle{{0, 0}, {4, 0}, {0, 4}};
    const std::vector<Point> bow_tie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    // The square walked round twice has winding number 2: filled under the
    // winding rule (an even-odd fill would leave it empty).
    const std::vector<Point> twice{{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}, {3, 0}, {3, 3}, {0, 3}};
    const std::vector<MaskCase> cases = {
        {"rectangle with swapped corners",
         Region::Rectangle(4, 3, 1, 1),
         {0, 0, 5, 4},
         {".....", ".###.", ".###.", "....."}},
        {"ellipse 1 x 1", Region::Ellipse(1, 1, 2, 2), {0, 0, 3, 3}, {"...", ".#.", "..."}},
        {"ellipse 2 x 2 fills its box", Region::Ellipse(0, 0, 2, 2), {0, 0, 2, 2}, {"##", "##"}},
        {"ellipse 3 x 3 fills its box",
         Region::Ellipse(0, 0, 3, 3),
         {0, 0, 3, 3},
         {"###", "###", "###"}},
        {"ellipse 4 x 4 loses its corners",
         Region::Ellipse(0, 0, 4, 4),
         {0, 0, 4, 4},
         {".##.", "####", "####", ".##."}},
        {"ellipse 5 x 3", Region::Ellipse(0, 0, 5, 3), {0, 0, 5, 3}, {".###.", "#####", ".###."}},
        {"ellipse 6 x 2 fills its box",
         Region::Ellipse(0, 0, 6, 2),
         {0, 0, 6, 2},
         {"######", "######"}},
        {"ellipse with swapped corners",
         Region::Ellipse(4, 4, 0, 0),
         {0, 0, 4, 4},
         {".##.", "####", "####", ".##."}},
        {"ellipse of an empty box",
         Region::Ellipse(1, 1, 1, 4),
         {0, 0, 3, 5},
         {"...", "...", "...", "...", "..."}},
        {"rounded rectangle 8 x 8 with 4 x 4 corners",
         Region::RoundRect(0, 0, 8, 8, 4, 4),
         {0, 0, 8, 8},
         {".######.", "########", "########", "########", "########", "########", "########",
          ".######."}},
        {"rounded rectangle with oversized corners is its ellipse",
         Region::RoundRect(0, 0, 4, 4, 10, -10),
         {0, 0, 4, 4},
         {".##.", "####", "####", ".##."}},
        {"rounded rectangle without corners is its box",
         Region::RoundRect(0, 0, 3, 2, 0, 0),
         {0, 0, 3, 2},
         {"###", "###"}},
        {"triangle", Region::Polygon(triangle), {0, 0, 4, 4}, {"###.", "##..", "#...", "...."}},
        // Left lobe winds -1, right lobe +1; centres on a crossing count it.
        {"bow tie: both lobes of opposite winding",
         Region::Polygon(bow_tie),
         {0, 0, 4, 4},
         {"...#", "#.##", "#.##", "...#"}},
        {"square wound twice",
         Region::Polygon(twice),
         {0, 0, 4, 4},
         {"###.", "###.", "###.", "...."}},
        {"polygon of two points",
         Region::Polygon(std::vector<Point>{{0, 0}, {3, 3}}),
         {0, 0, 3, 3},
         {"...", "...", "..."}},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(Mask(c.region, c.box), c.expected) << c.name;
    }
}

TEST(RegionShapes, PentagramCentreIsFilledUnderTheWindingRule) {
    const std::vector<Point> star{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const Region region = Region::Polygon(star);
    EXPECT_TRUE(region.Contains(50, 50));  // winding number 2
    EXPECT_TRUE(region.Contains(50, 10));  // a point, winding number 1
    EXPECT_FALSE(region.Contains(50, 85));
    // The scan runs one row beyond the star's vertical extent on each side, so pixels just outside
    // must also come out empty.
    for (int y = -1; y <= 91; ++y) {
        for (int x = 0; x <= 100; ++x)
            ASSERT_EQ(region.Contains(x, y), InPolygon(star, x, y)) << x << "," << y;
    }
}

// Every size from 1 to 17 on both axes, odd and even, in a box with a negative left edge. The ring
// of pixels just outside the box is checked as well.
TEST(RegionShapes, EllipsesFollowTheRuleForOddAndEvenSizes) {
    for (int w = 1; w <= 17; ++w) {
        for (int h = 1; h <= 17; ++h) {
            const Rect box{-3, 2, -3 + w, 2 + h};
            const Region region = Region::Ellipse(box.left, box.top, box.right, box.bottom);
            for (int y = box.top - 1; y <= box.bottom; ++y) {
                for (int x = box.left - 1; x <= box.right; ++x) {
                    ASSERT_EQ(region.Contains(x, y), InEllipse(box, x, y))
                        << w << "x" << h << " at " << x << "," << y;
                }
            }
        }
    }
}

// Only the ends of each run are checked, because a box 2,000,000,001 wide is too big to scan. Each
// run's first and last pixel on its first and last row must lie inside, and the pixel just beyond
// each end must lie outside. For the first box, w*w*h*h is about 4e18 * 225, roughly 9e20, well
// past 2^63.
TEST(RegionShapes, HugeEllipsesAreExactAtEveryRunEnd) {
    // Squares of these sizes overflow 64 bits: the run ends must still be exact.
    const std::vector<Rect> boxes{
        {-1000000000, -7, 1000000001, 8}, {-5, -60000, 6, 60001}, {-40000, -30001, 40000, 30000}};
    for (const Rect& box : boxes) {
        const Region region = Region::Ellipse(box.left, box.top, box.right, box.bottom);
        ASSERT_FALSE(region.IsEmpty());
        for (const Rect& run : region.Rects()) {
            for (int y : {run.top, run.bottom - 1}) {
                EXPECT_TRUE(InEllipse(box, run.left, y));
                EXPECT_TRUE(InEllipse(box, run.right - 1, y));
                EXPECT_FALSE(InEllipse(box, std::int64_t{run.left} - 1, y));
                EXPECT_FALSE(InEllipse(box, std::int64_t{run.right}, y));
            }
        }
        // The top and bottom rows of the box must hold some pixels, so the bounds span its full
        // height.
        EXPECT_EQ(region.Bounds().top, box.top);
        EXPECT_EQ(region.Bounds().bottom, box.bottom);
    }
}

TEST(RegionShapes, RoundedRectanglesFollowTheRule) {
    // The boxes include swapped corners and a box one pixel wide. The corner sizes include zero, a
    // negative width and sizes larger than the box. The scan window reaches past every box on all
    // sides.
    const std::vector<Rect> boxes{{0, 0, 9, 7}, {2, -3, -4, 6}, {0, 0, 1, 5}, {0, 0, 12, 12}};
    const std::vector<std::pair<int, int>> corners{{0, 0}, {1, 1},  {2, 3}, {3, 2},
                                                   {5, 5}, {-4, 6}, {8, 1}, {30, 30}};
    for (const Rect& box : boxes) {
        for (auto [ew, eh] : corners) {
            const Region region =
                Region::RoundRect(box.left, box.top, box.right, box.bottom, ew, eh);
            for (int y = -5; y <= 13; ++y) {
                for (int x = -6; x <= 13; ++x) {
                    ASSERT_EQ(region.Contains(x, y), InRoundRect(box, ew, eh, x, y))
                        << ew << "/" << eh << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(RegionShapes, RandomPolygonsFollowTheWindingRule) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-4, 24);
    for (int round = 0; round < 300; ++round) {
        // Between 3 and 12 random vertices in -4..24, usually self-crossing, checked over a window
        // one pixel wider on each side.
        std::vector<Point> pts(3 + round % 10);
        for (Point& p : pts) p = Point{coord(random), coord(random)};
        const Region region = Region::Polygon(pts);
        for (int y = -5; y <= 25; ++y) {
            for (int x = -5; x <= 25; ++x)
                ASSERT_EQ(region.Contains(x, y), InPolygon(pts, x, y)) << round;
        }
    }
}

TEST(RegionAlgebra, CombineModesAreSetOperations) {
    const Region a = Region::Rectangle(0, 0, 4, 4);
    const Region b = Region::Rectangle(2, 2, 6, 6);
    struct Case {
        CombineMode mode;
        long long area;
        bool has_00, has_33, has_55;
    };
    // a and b are 4 x 4 squares sharing a 2 x 2 patch: the union is 28, the intersection 4, XOR 24
    // and a minus b 12. Copy gives a unchanged (16, without (5, 5)).
    const Case cases[] = {{CombineMode::Or, 28, true, true, true},
                          {CombineMode::And, 4, false, true, false},
                          {CombineMode::Xor, 24, true, false, true},
                          {CombineMode::Diff, 12, true, false, false},
                          {CombineMode::Copy, 16, true, true, false}};
    for (const Case& c : cases) {
        const Region r = Region::Combined(a, b, c.mode);
        EXPECT_EQ(r.Area(), c.area) << static_cast<int>(c.mode);
        EXPECT_EQ(r.Contains(0, 0), c.has_00);
        EXPECT_EQ(r.Contains(3, 3), c.has_33);
        EXPECT_EQ(r.Contains(5, 5), c.has_55);
        Region in_place = a;  // the destination may be an operand
        // The destination is also an operand here, so Combine must read both inputs before it
        // overwrites itself.
        in_place.Combine(in_place, b, c.mode);
        EXPECT_EQ(in_place, r);
    }
}

TEST(RegionAlgebra, RectangleListIsTheUnionOfItsRectangles) {
    // The first rectangle normalises to row 0, x 0..2; the second is empty (width 0); the third is
    // column 1, rows 0..2, overlapping the first.
    const std::vector<Rect> few{
        {3, 1, 0, 0}, {5, 5, 5, 9}, {1, 0, 2, 3}};  // swapped, empty, overlapping
    EXPECT_EQ(Mask(Region::FromRects(few), {0, 0, 4, 4}),
              (std::vector<std::string>{"###.", ".#..", ".#..", "...."}));
    EXPECT_TRUE(Region::FromRects({}).IsEmpty());

    std::mt19937 random(3);
    std::uniform_int_distribution<int> coord(-50, 2000);
    // 5000 random rectangles, many with swapped corners, in one call must give the same region as
    // ORing them in one by one.
    std::vector<Rect> many(5000);
    Region unioned;
    for (Rect& r : many) {
        r = Rect{coord(random), coord(random), coord(random), coord(random)};
        unioned.Combine(unioned, Region::Rectangle(r), CombineMode::Or);
    }
    EXPECT_EQ(Region::FromRects(many), unioned);
}

TEST(RegionAlgebra, OffsetBoundsAndCopies) {
    Region r = Region::Ellipse(0, 0, 4, 4);
    r.Offset(10, -2);
    EXPECT_EQ(r.Bounds(), (Rect{10, -2, 14, 2}));
    // A 4 x 4 ellipse loses one pixel per corner, leaving 16 - 4 = 12, and the offset moves only
    // the position, not the shape.
    EXPECT_EQ(r.Area(), 12);
    Region moved = std::move(r);
    EXPECT_TRUE(r.IsEmpty());  // NOLINT: the moved-from region is empty by contract
    EXPECT_EQ(moved.Area(), 12);
    Region copy = moved;
    // Clearing the copy must leave the original's 12 pixels untouched.
    copy.Clear();
    EXPECT_EQ(moved.Area(), 12);
    // An empty region reports the all-zero rectangle as its bounds.
    EXPECT_EQ(Region().Bounds(), Rect{});
}

}  // namespace
}  // namespace qv::gdi
