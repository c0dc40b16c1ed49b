#include "editor/dialogs/core/text_layer.h"

#include <gtest/gtest.h>

namespace qv::editor {
namespace {

// A mask with a solid square of full coverage in the middle, and one pixel of
// half coverage beside it.
CoverageMask Square(int size, int inner) {
    CoverageMask mask{size, size, std::vector<uint8_t>(size_t(size) * size, 0)};
    const int from = (size - inner) / 2;
    for (int y = from; y < from + inner; ++y)
        for (int x = from; x < from + inner; ++x) mask.alpha[size_t(y) * size + x] = 255;
    if (from + inner < size) mask.alpha[size_t(from) * size + from + inner] = 128;
    return mask;
}

imaging::Picture Grey(int width, int height) {
    imaging::Picture picture(width, height);
    picture.Fill(200, 150, 100);
    return picture;
}

const uint8_t* Pixel(const imaging::Picture& p, int x, int y) {
    return p.Row(y) + 3 * x;
}

TEST(TextLayer, TransparencyZeroLeavesThePictureAsItWas) {
    for (bool shadow : {false, true}) {
        imaging::Picture picture = Grey(20, 20);
        BlendLayer(picture, ComposeTextLayer(Square(20, 6), {255, 0, 0}, 0, shadow), 0, 0);
        EXPECT_EQ(picture, Grey(20, 20)) << "shadow " << shadow;
    }
}

TEST(TextLayer, FullOpacityDrawsTheExactColourWhereCoverageIsFull) {
    for (bool shadow : {false, true}) {
        imaging::Picture picture = Grey(20, 20);
        BlendLayer(picture, ComposeTextLayer(Square(20, 6), {255, 10, 20}, 255, shadow), 0, 0);
        const uint8_t* inside = Pixel(picture, 10, 10);
        EXPECT_EQ(inside[0], 20);  // blue
        EXPECT_EQ(inside[1], 10);
        EXPECT_EQ(inside[2], 255);
        // Half coverage mixes the colour into the picture.
        const uint8_t* edge = Pixel(picture, 13, 7);
        EXPECT_GT(edge[2], 100);
        EXPECT_LT(edge[2], 255);
    }
}

TEST(TextLayer, SoftShadowDarkensAroundTheTextOnly) {
    imaging::Picture plain = Grey(20, 20);
    imaging::Picture shadowed = Grey(20, 20);
    const CoverageMask mask = Square(20, 6);
    BlendLayer(plain, ComposeTextLayer(mask, {255, 255, 255}, 255, false), 0, 0);
    BlendLayer(shadowed, ComposeTextLayer(mask, {255, 255, 255}, 255, true), 0, 0);
    // Next to the square: untouched without shadow, darker with it.
    EXPECT_EQ(Pixel(plain, 6, 10)[1], 150);
    EXPECT_LT(Pixel(shadowed, 6, 10)[1], 150);
    // Far from it the shadow has faded out.
    EXPECT_EQ(Pixel(shadowed, 0, 0)[1], 150);
    // Half transparent text gives a lighter shadow than opaque text.
    imaging::Picture half = Grey(20, 20);
    BlendLayer(half, ComposeTextLayer(mask, {255, 255, 255}, 128, true), 0, 0);
    EXPECT_GT(Pixel(half, 6, 10)[1], Pixel(shadowed, 6, 10)[1]);
}

TEST(TextLayer, BlendingClipsToThePicture) {
    const TextLayer layer = ComposeTextLayer(Square(10, 10), {0, 0, 0}, 255, false);
    for (const auto& [left, top] : {std::pair{-5, -5}, {15, 15}, {-50, 0}, {0, 50}, {5, -8}}) {
        imaging::Picture picture = Grey(20, 20);
        BlendLayer(picture, layer, left, top);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool covered = x >= left && x < left + 10 && y >= top && y < top + 10;
                ASSERT_EQ(Pixel(picture, x, y)[0], covered ? 0 : 200)
                    << "layer at " << left << "," << top << " pixel " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace qv::editor
