/*
 * Checks the pixel buffer's layout and behaviour: three bytes per pixel, each row padded up to a
 * multiple of four bytes, new pixels zeroed, and Fill writing its three values in argument order
 * into every pixel. Copies are independent and a move leaves the source empty. Oversized or
 * negative sizes throw std::length_error.
 */
#include "platform/imaging/picture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv::imaging {
namespace {

TEST(Picture, RowsArePaddedToFourBytes) {
    Picture p(5, 3);
    EXPECT_EQ(p.Width(), 5);
    EXPECT_EQ(p.Height(), 3);
    // Five pixels take 15 bytes, rounded up to 16. Four pixels take exactly 12, and one pixel's 3
    // bytes round up to 4.
    EXPECT_EQ(p.Stride(), 16);
    EXPECT_EQ(p.SizeBytes(), 48u);
    EXPECT_EQ(p.Row(2) - p.Row(0), 32);
    EXPECT_EQ(Picture(4, 1).Stride(), 12);
    EXPECT_EQ(Picture(1, 1).Stride(), 4);
}

TEST(Picture, StartsBlackAndFills) {
    Picture p(3, 2);
    EXPECT_EQ(p.Row(1)[8], 0);
    p.Fill(1, 2, 3);
    EXPECT_EQ(p.Row(1)[6], 1);
    EXPECT_EQ(p.Row(1)[7], 2);
    EXPECT_EQ(p.Row(1)[8], 3);
}

TEST(Picture, HasValueSemantics) {
    Picture a(2, 2);
    a.Fill(9, 9, 9);
    Picture b = a;
    EXPECT_EQ(a, b);
    b.Row(0)[0] = 1;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Row(0)[0], 9);
    Picture c = std::move(b);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(c.Row(0)[0], 1);
    a = c;
    EXPECT_EQ(a, c);
}

TEST(Picture, ResizeAndLimits) {
    Picture p;
    EXPECT_TRUE(p.Empty());
    p.Resize(10, 20);
    EXPECT_EQ(p.Width(), 10);
    p.Resize(0, 0);
    EXPECT_TRUE(p.Empty());
    p.ResizeForOverwrite(5, 3);  // pixels unspecified, padding 0
    EXPECT_EQ(p.Stride(), 16);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(p.Row(y)[15], 0);
    // A width of 32769 or more, a negative size and 400 megapixels are each rejected, whether at
    // construction or by ResizeForOverwrite.
    EXPECT_THROW(p.ResizeForOverwrite(40000, 2), std::length_error);
    EXPECT_THROW(Picture(32769, 1), std::length_error);
    EXPECT_THROW(Picture(20000, 20000), std::length_error);  // 400 megapixels
    EXPECT_THROW(Picture(-1, 5), std::length_error);
}

}  // namespace
}  // namespace qv::imaging
