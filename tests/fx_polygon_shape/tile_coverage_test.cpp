// The bit coverage of many figure copies against the plain union of
// regions, across word boundaries and the sides of the box.

#include <gtest/gtest.h>

#include <vector>

#include "tests/fx_polygon_shape/runner.h"
#include "transitions/poly_coverage.h"
#include "transitions/shape_library.h"

namespace qv::fx::test {
namespace {

// Builds the expected coverage the slow way: each offset shifts a fresh copy of the tile, which is
// ORed into the accumulator, and the result is then cut to the box with AND. Tiles placed partly
// or wholly outside the box are trimmed or dropped, and an empty offset list gives an empty
// region.
gdi::Region NaiveUnion(const gdi::Region& tile, const std::vector<gdi::Point>& offsets,
                       const gdi::Rect& box) {
    gdi::Region all;
    for (const gdi::Point& o : offsets) {
        gdi::Region moved = tile;
        moved.Offset(o.x, o.y);
        all.Combine(all, moved, gdi::CombineMode::Or);
    }
    return gdi::Region::Combined(all, gdi::Region::Rectangle(box), gdi::CombineMode::And);
}

TEST(TileCoverage, EqualsTheUnionOfTheMovedTiles) {
    RandomGenerator random(99);
    const gdi::Region tiles[] = {
        ShapeRegion(kExplosion, -40, -40, 80, 80),  // spiky, 80 wide: crosses words
        ShapeRegion(kHeart, -7, -7, 14, 14),        // small
        gdi::Region::Rectangle(0, 0, 64, 3),        // exactly one word wide
        gdi::Region::Rectangle(-200, 5, 200, 6),    // wider than the box
    };
    // The widths 130 and 63 are not multiples of the 64-pixel word, 128 is exactly two words, and
    // the last box has a non-zero left and a negative top, so the box origin cannot be assumed to
    // be 0.
    const gdi::Rect boxes[] = {{0, 0, 130, 50}, {0, 0, 128, 40}, {0, 0, 63, 20}, {5, -3, 200, 45}};
    for (const gdi::Region& tile : tiles) {
        for (const gdi::Rect& box : boxes) {
            std::vector<gdi::Point> offsets;
            // Each offset spans 120 more than the box width and 60 more than its height, shifted
            // back by half and moved to the box origin. Tiles can therefore start to either side
            // of the box as well as inside it.
            for (int k = 0; k < 40; ++k)
                offsets.push_back(gdi::Point{random.Below(box.Width() + 120) - 60 + box.left,
                                             random.Below(box.Height() + 60) - 30 + box.top});
            TileCoverage coverage(box);
            coverage.AddTiles(tile, offsets);
            // Region equality compares the whole pixel set, so a bit lost or added at a word
            // boundary or a box side fails here.
            EXPECT_TRUE(coverage.ToRegion() == NaiveUnion(tile, offsets, box))
                << "box " << box.left << "," << box.top << " " << box.Width() << "x"
                << box.Height();
        }
    }
}

TEST(TileCoverage, RevealCopiesTheNextPictureExactlyWhereCovered) {
    Frame f(150, 70);
    // Red follows x and green follows y (both stay below 256), so a pixel copied from the wrong
    // place shows up as a mismatch.
    f.next = gdi::Bitmap(150, 70);  // every pixel its own colour
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 150; ++x)
            f.next.SetPixel(x, y, gdi::Color{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
    const gdi::Region tile = ShapeRegion(kFivePointedStar, -20, -20, 40, 40);
    // Offsets 63 and 64 put the star on each side of a word boundary, (149, 69) centres it on the
    // bottom-right pixel, and (100, -5) pushes it over the top edge.
    const std::vector<gdi::Point> offsets{{0, 0}, {63, 30}, {64, 35}, {149, 69}, {100, -5}};

    gdi::Canvas canvas(f.frame);
    EffectArgs args{canvas, f.previous, f.next, f.frame.Bounds(), 50, f.random, f.handle};
    TileCoverage coverage(f.frame.Bounds());
    coverage.AddTiles(tile, offsets);
    coverage.Reveal(args);
    // Reveal has to leave the canvas with no clip region, because later drawing on the same canvas
    // would otherwise be clipped.
    EXPECT_FALSE(canvas.HasClipRegion());

    gdi::Bitmap expected = f.previous;
    gdi::Canvas reference(expected);
    EffectArgs reference_args{reference, f.previous, f.next,  expected.Bounds(),
                              50,        f.random,   f.handle};
    // The reference frame reveals the naive union through RevealRegion, so the two frames agree
    // only if the coverage bits give exactly that region.
    RevealRegion(reference_args, NaiveUnion(tile, offsets, expected.Bounds()));
    EXPECT_TRUE(f.frame == expected);
}

}  // namespace
}  // namespace qv::fx::test
