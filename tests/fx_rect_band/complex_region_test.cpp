/*
 * Checks TComplexRegion, a list of rectangles that grows in blocks of 500 and turns into one
 * region. An empty list keeps zero capacity and yields no region. A filled list yields the union
 * of its rectangles, and its bounds take in corners given in either order.
 */
#include "transitions/complex_region.h"

#include <gtest/gtest.h>

namespace qv::fx {
namespace {

TEST(ComplexRegion, EmptyListMakesNoRegion) {
    TComplexRegion list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 0u);
    EXPECT_FALSE(list.CreateRegion().has_value());
}

TEST(ComplexRegion, GrowsBy500RectanglesAtATime) {
    TComplexRegion list;
    for (int i = 0; i < 500; ++i) list.AddRect(i, 0, i + 1, 1);
    EXPECT_EQ(list.Capacity(), 500u);
    list.AddRect(500, 0, 501, 1);
    EXPECT_EQ(list.Count(), 501u);
    EXPECT_EQ(list.Capacity(), 1000u);  // one growth beyond the first block
    auto region = list.CreateRegion();
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->Area(), 501);
    EXPECT_EQ(region->Bounds(), (gdi::Rect{0, 0, 501, 1}));
}

TEST(ComplexRegion, RegionIsTheUnionAndBoundsCoverEveryRectangle) {
    TComplexRegion list;
    list.AddRect(0, 0, 4, 4);
    list.AddRect(2, 2, 6, 6);     // overlaps the first
    list.AddRect(10, -3, 8, -1);  // corners out of order
    EXPECT_EQ(list.Bounds(), (gdi::Rect{0, -3, 8, 6}));
    auto region = list.CreateRegion();
    ASSERT_TRUE(region.has_value());
    // Two 4 x 4 squares that overlap in a 2 x 2 patch give 16 + 16 - 4. The swapped rectangle
    // normalises to x 8..9, y -3..-2 and adds 4.
    EXPECT_EQ(region->Area(), 16 + 16 - 4 + 4);
    EXPECT_TRUE(region->Contains(9, -2));
    EXPECT_FALSE(region->Contains(4, 1));
}

}  // namespace
}  // namespace qv::fx
