// Every offered format decodes: one small fixture each, made at test time.

#include <gtest/gtest.h>

#include <array>

#include "platform/imaging/loader.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

struct Expect {
    std::size_t count;
    int width, height;
    const char* format;
};

// Loads a fixture and checks the count, the size of every picture and that
// none is the placeholder.
void ExpectDecodes(const std::string& path, Expect e) {
    const auto pictures = LoadPictures(path);
    ASSERT_EQ(pictures.size(), e.count) << path;
    for (const LoadedPicture& p : pictures) {
        EXPECT_FALSE(p.placeholder) << path;
        EXPECT_EQ(p.format, e.format) << path;
        EXPECT_EQ(p.picture.Width(), e.width) << path;
        EXPECT_EQ(p.picture.Height(), e.height) << path;
    }
}

// The colour of pixel (x, y) as red, green, blue.
std::array<int, 3> Rgb(const Picture& p, int x, int y) {
    const std::uint8_t* px = p.Row(y) + 3 * x;
    return {px[2], px[1], px[0]};
}

TEST(Formats, Png) {
    const std::string rgb = test::TempPath("rgb.png");
    test::Convert("-size 30x20 xc:#FF8000 " + rgb);
    ExpectDecodes(rgb, {1, 30, 20, "png"});
    EXPECT_EQ(Rgb(LoadPictures(rgb)[0].picture, 3, 3), (std::array<int, 3>{255, 128, 0}));
    // Palette, grey, 16-bit and alpha composited on white.
    const std::string palette = test::TempPath("palette.png");
    test::Convert("-size 30x20 xc:blue -type Palette PNG8:" + palette);
    ExpectDecodes(palette, {1, 30, 20, "png"});
    EXPECT_EQ(Rgb(LoadPictures(palette)[0].picture, 0, 0), (std::array<int, 3>{0, 0, 255}));
    const std::string grey16 = test::TempPath("grey16.png");
    test::Convert("-size 30x20 xc:gray50 -depth 16 -colorspace Gray PNG48:" + grey16);
    ExpectDecodes(grey16, {1, 30, 20, "png"});
    const std::string alpha = test::TempPath("alpha.png");
    test::Convert("-size 30x20 xc:none -fill red -draw 'rectangle 0,0 9,19' PNG32:" + alpha);
    const auto a = LoadPictures(alpha);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Rgb(a[0].picture, 2, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(a[0].picture, 20, 2), (std::array<int, 3>{255, 255, 255}));
    // Density from pHYs.
    const std::string dense = test::TempPath("dense.png");
    test::Convert("-size 8x8 xc:white -units PixelsPerInch -density 150 " + dense);
    EXPECT_EQ(LoadPictures(dense)[0].params.dpi_x, 150);
}

TEST(Formats, TruncatedPngGivesThePlaceholder) {
    const std::string path = test::TempPath("noise.png");
    test::Convert("-size 64x64 plasma:fractal " + path);
    auto bytes = test::ReadBytes(path);
    bytes.resize(bytes.size() / 2);
    const auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), "noise.png");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].format, "png");
}

}  // namespace
}  // namespace qv::imaging
