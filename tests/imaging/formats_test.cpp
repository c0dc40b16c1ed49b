// Every offered format decodes: one small fixture each, made at test time.

#include <gtest/gtest.h>

#include <array>

#include <tiffio.h>

#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

// What a fixture must load as: the number of pictures, the size of each (a width of 0 skips the
// size check in EveryOfferedFormatDecodes) and the format string the loader reports.
struct Expect {
    std::size_t count;
    int width, height;
    const char* format;
};

// Loads a fixture and checks the count, the size of every picture and that
// none is the placeholder.
void ExpectDecodes(const std::string& path, Expect e) {
    const auto pictures = LoadPictures(path);
    // ASSERT ends the helper on a wrong count, so the per-picture checks never run on an
    // unexpected list; each message carries the path.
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
    // Row bytes are blue, green, red, so they are reversed here to compare against ordinary RGB
    // triples. The coordinates are not checked.
    const std::uint8_t* px = p.Row(y) + 3 * x;
    return {px[2], px[1], px[0]};
}

TEST(Formats, Png) {
    const std::string rgb = test::TempPath("rgb.png");
    // A solid fill of #FF8000; the 0x80 channel reads back as 128.
    test::Convert("-size 30x20 xc:#FF8000 " + rgb);
    ExpectDecodes(rgb, {1, 30, 20, "png"});
    EXPECT_EQ(Rgb(LoadPictures(rgb)[0].picture, 3, 3), (std::array<int, 3>{255, 128, 0}));
    // Palette, grey, 16-bit and alpha composited on white.
    const std::string palette = test::TempPath("palette.png");
    // The PNG8: prefix forces an 8-bit palette file.
    test::Convert("-size 30x20 xc:blue -type Palette PNG8:" + palette);
    ExpectDecodes(palette, {1, 30, 20, "png"});
    EXPECT_EQ(Rgb(LoadPictures(palette)[0].picture, 0, 0), (std::array<int, 3>{0, 0, 255}));
    const std::string grey16 = test::TempPath("grey16.png");
    // PNG48: with 16-bit depth; only the size is checked for this one.
    test::Convert("-size 30x20 xc:gray50 -depth 16 -colorspace Gray PNG48:" + grey16);
    ExpectDecodes(grey16, {1, 30, 20, "png"});
    const std::string alpha = test::TempPath("alpha.png");
    // A transparent canvas with opaque red over columns 0 to 9. Pixel (2, 2) must be red and the
    // fully transparent (20, 2) must come out white, which checks compositing onto white.
    test::Convert("-size 30x20 xc:none -fill red -draw 'rectangle 0,0 9,19' PNG32:" + alpha);
    const auto a = LoadPictures(alpha);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Rgb(a[0].picture, 2, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(a[0].picture, 20, 2), (std::array<int, 3>{255, 255, 255}));
    // Density from pHYs.
    const std::string dense = test::TempPath("dense.png");
    // The density is written in pixels per inch and must come back as dpi_x.
    test::Convert("-size 8x8 xc:white -units PixelsPerInch -density 150 " + dense);
    EXPECT_EQ(LoadPictures(dense)[0].params.dpi_x, 150);
}

TEST(Formats, TruncatedPngGivesThePlaceholder) {
    const std::string path = test::TempPath("noise.png");
    test::Convert("-size 64x64 plasma:fractal " + path);
    auto bytes = test::ReadBytes(path);
    // Halving the file cuts into the image data. The loader must still return one entry, flagged
    // as the placeholder, with the format taken from the file's signature.
    bytes.resize(bytes.size() / 2);
    const auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), "noise.png");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].format, "png");
}

// One fixture per offered format, made by ImageMagick: file name, what
// convert makes it from, and what the loader must yield.
struct Fixture {
    const char* file;
    const char* convert;  // arguments before the output file
    const char* prefix;   // output format prefix ("BMP3:"), or ""
    Expect expect;
};

// Convert chooses the output format from the extension unless a prefix names it. For example,
// "rle8.rle" is written as BMP3 and must still be reported as bmp, and "any.pxm" as PPM.
// Multi-image inputs such as three xc canvases become three pages or frames. The icon entry uses
// width 0 because its images differ in size.
const Fixture kFixtures[] = {
    {"rgb.jp2", "-size 33x21 gradient:red-blue", "", {1, 33, 21, "jpeg2000"}},
    {"grey.j2k",
     "-size 33x21 gradient:black-white -colorspace Gray",
     "J2K:",
     {1, 33, 21, "jpeg2000"}},
    {"stream.jpc", "-size 17x9 xc:orange", "JPC:", {1, 17, 9, "jpeg2000"}},
    {"stream.j2c", "-size 17x9 xc:orange", "J2C:", {1, 17, 9, "jpeg2000"}},
    {"pages.tif", "-size 20x10 xc:red xc:lime xc:blue", "", {3, 20, 10, "tiff"}},
    {"lzw.tiff", "-size 20x10 gradient:red-blue -compress LZW", "", {1, 20, 10, "tiff"}},
    {"frames.gif", "-delay 10 -size 20x10 xc:red xc:lime xc:blue xc:white", "", {4, 20, 10, "gif"}},
    {"v3.bmp", "-size 21x11 gradient:red-blue", "BMP3:", {1, 21, 11, "bmp"}},
    {"v5.bmp", "-size 21x11 gradient:red-blue -alpha set", "BMP:", {1, 21, 11, "bmp"}},
    {"core.bmp", "-size 21x11 gradient:red-blue", "BMP2:", {1, 21, 11, "bmp"}},
    {"palette.bmp",
     "-size 21x11 gradient:red-blue -colors 16 -type Palette",
     "BMP3:",
     {1, 21, 11, "bmp"}},
    {"rle8.rle",
     "-size 21x11 gradient:red-blue -colors 200 -type Palette -compress RLE",
     "BMP3:",
     {1, 21, 11, "bmp"}},
    {"mono.bmp", "-size 21x11 pattern:checkerboard -monochrome", "BMP3:", {1, 21, 11, "bmp"}},
    {"icons.ico",
     "-size 16x16 xc:red -size 32x32 xc:blue -size 48x48 xc:lime",
     "",
     {3, 0, 0, "ico"}},
    {"pic.pcx", "-size 21x11 gradient:red-blue", "", {1, 21, 11, "pcx"}},
    {"palette.pcx",
     "-size 21x11 gradient:red-blue -colors 16 -type Palette",
     "",
     {1, 21, 11, "pcx"}},
    {"pages.dcx", "-size 21x11 xc:red xc:blue", "", {2, 21, 11, "dcx"}},
    {"plain.tga", "-size 21x11 gradient:red-blue -compress None", "", {1, 21, 11, "tga"}},
    {"rle.tga", "-size 21x11 gradient:red-blue -compress RLE", "", {1, 21, 11, "tga"}},
    {"colour.ppm", "-size 21x11 gradient:red-blue", "", {1, 21, 11, "pnm"}},
    {"text.ppm", "-size 21x11 gradient:red-blue -compress None", "", {1, 21, 11, "pnm"}},
    {"grey.pgm", "-size 21x11 gradient:black-white", "", {1, 21, 11, "pnm"}},
    {"deep.pgm", "-size 21x11 gradient:black-white -depth 16", "", {1, 21, 11, "pnm"}},
    {"mono.pbm", "-size 21x11 pattern:checkerboard", "", {1, 21, 11, "pnm"}},
    {"text.pbm", "-size 21x11 pattern:checkerboard -compress None", "", {1, 21, 11, "pnm"}},
    {"any.pxm", "-size 21x11 gradient:red-blue", "PPM:", {1, 21, 11, "pnm"}},
    {"mono.wbmp", "-size 21x11 pattern:checkerboard", "", {1, 21, 11, "wbmp"}},
    {"layers.psd", "-size 21x11 gradient:red-blue", "", {1, 21, 11, "psd"}},
    {"grey.psd", "-size 21x11 gradient:black-white -colorspace Gray", "", {1, 21, 11, "psd"}},
};

TEST(Formats, EveryOfferedFormatDecodes) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const std::string path = test::TempPath(f.file);
        // The prefix is joined directly to the path, as in BMP3:<folder>/v3.bmp.
        test::Convert(std::string(f.convert) + " " + f.prefix + path);
        const auto pictures = LoadPictures(path);
        // An ASSERT here ends the whole test at the first fixture with a wrong count; SCOPED_TRACE
        // names that fixture in the message.
        ASSERT_EQ(pictures.size(), f.expect.count);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const LoadedPicture& p = pictures[i];
            EXPECT_FALSE(p.placeholder);
            EXPECT_EQ(p.format, f.expect.format);
            // Width 0 means the pictures differ in size (the icon sizes 16, 32 and 48), so only
            // count, format and placeholder are checked.
            if (f.expect.width != 0) {
                EXPECT_EQ(p.picture.Width(), f.expect.width);
                EXPECT_EQ(p.picture.Height(), f.expect.height);
            }
        }
    }
}

// The colours come out right, not only the sizes: the left and right ends of
// a red-to-blue gradient, turned on its side, in every format that keeps
// colours exactly enough.
TEST(Formats, ColoursAreRight) {
    // Lossy JPEG is absent from this list; every format here must keep pure red and pure blue
    // exactly.
    const char* files[] = {"c.png", "c.jp2", "c.tif", "c.gif", "c.bmp",
                           "c.pcx", "c.tga", "c.ppm", "c.psd"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string path = test::TempPath(file);
        // Red covers columns 0 to 14 and the drawn blue rectangle covers 15 to 29. The probes (2,
        // 10) and (27, 10) sit well inside each half.
        test::Convert("-size 30x20 xc:red -fill blue -draw 'rectangle 15,0 29,19' " + path);
        const auto pictures = LoadPictures(path);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(Rgb(pictures[0].picture, 2, 10), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(Rgb(pictures[0].picture, 27, 10), (std::array<int, 3>{0, 0, 255}));
    }
}

TEST(Formats, IconsKeepEveryImageAndCursorsToo) {
    const std::string ico = test::TempPath("sizes.ico");
    // Images of different sizes must each be returned, in file order.
    test::Convert("-size 16x16 xc:red -size 32x32 xc:blue -size 256x256 xc:lime " + ico);
    const auto icons = LoadPictures(ico);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].picture.Width(), 16);
    EXPECT_EQ(icons[1].picture.Width(), 32);
    EXPECT_EQ(icons[2].picture.Width(), 256);  // stored as PNG inside
    EXPECT_EQ(Rgb(icons[1].picture, 5, 5), (std::array<int, 3>{0, 0, 255}));
    // A cursor is an icon file with type 2.
    auto bytes = test::ReadBytes(ico);
    // Byte 2 is the low byte of the little-endian type field of the icon directory header; 1 marks
    // an icon and 2 a cursor.
    bytes[2] = 2;
    const auto cursors = LoadPicturesFromMemory(bytes.data(), bytes.size(), "arrow.cur");
    ASSERT_EQ(cursors.size(), 3u);
    // The reported format follows the changed type byte.
    EXPECT_EQ(cursors[0].format, "cur");
}

TEST(Formats, DibWithoutFileHeader) {
    const std::string bmp = test::TempPath("for_dib.bmp");
    test::Convert("-size 21x11 xc:red BMP3:" + bmp);
    auto bytes = test::ReadBytes(bmp);
    // Removing the 14-byte BMP file header leaves the DIB header at the start, so the loader must
    // locate the pixels without the file header's offset.
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    const auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), "x.dib");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].placeholder);
    // (20, 10) is the last pixel of a 21 x 11 picture, so the whole image must decode.
    EXPECT_EQ(Rgb(pictures[0].picture, 20, 10), (std::array<int, 3>{255, 0, 0}));
}

TEST(Formats, GifFramesAreComposedAsTheAnimationShowsThem) {
    // A red screen, then a small blue frame at (5, 2) drawn over it: the
    // second picture is red with a blue patch; then the patch is disposed to
    // the background (white here) and a lime frame in the corner follows.
    const std::string path = test::TempPath("composed.gif");
    // Frame one fills the 20 x 10 screen with red. Frame two is a 4 x 4 blue patch at (5, 2),
    // disposed to the background. Frame three is a 2 x 2 lime patch at the origin.
    test::Convert(
        "-size 20x10 xc:red -dispose Background -page +5+2 -size 4x4 xc:blue "
        "-dispose None -page +0+0 -size 2x2 xc:lime " +
        path);
    const auto frames = LoadPictures(path);
    ASSERT_EQ(frames.size(), 3u);
    // (6, 3) lies inside the blue patch and (15, 8) outside both patches. Frame three still shows
    // red elsewhere but no longer the blue it disposed.
    EXPECT_EQ(Rgb(frames[0].picture, 6, 3), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(frames[1].picture, 6, 3), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Rgb(frames[1].picture, 15, 8), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Rgb(frames[2].picture, 0, 0), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Rgb(frames[2].picture, 15, 8), (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(Rgb(frames[2].picture, 6, 3), (std::array<int, 3>{0, 0, 255}));
}

// A camera raw file: a small DNG with a Bayer pattern, written with libtiff.
TEST(Formats, CameraRaw) {
    const std::string path = test::TempPath("sensor.dng");
    {
        // TIFFClose is the deleter, and the inner block closes the file, flushing it, before
        // LoadPictures reads it.
        std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "w"), TIFFClose);
        // The unique_ptr tests as false when TIFFOpen failed.
        ASSERT_TRUE(t);
        const int w = 64, h = 48;
        TIFFSetField(t.get(), TIFFTAG_SUBFILETYPE, 0);
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, h);
        TIFFSetField(t.get(), TIFFTAG_MAKE, "Quorvane");
        TIFFSetField(t.get(), TIFFTAG_MODEL, "Test");
        const std::uint16_t dim[2] = {2, 2};
        // The colour filter pattern repeats every 2 x 2 pixels, and the pattern below lists those
        // four cells.
        TIFFSetField(t.get(), TIFFTAG_CFAREPEATPATTERNDIM, dim);
        const std::uint8_t pattern[4] = {0, 1, 1, 2};
        TIFFSetField(t.get(), TIFFTAG_CFAPATTERN, 4, pattern);
        const std::uint8_t version[4] = {1, 4, 0, 0};
        TIFFSetField(t.get(), TIFFTAG_DNGVERSION, version);
        TIFFSetField(t.get(), TIFFTAG_UNIQUECAMERAMODEL, "Quorvane Test");
        // An identity colour matrix and an as-shot neutral of 1, 1, 1.
        const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        TIFFSetField(t.get(), TIFFTAG_COLORMATRIX1, 9, matrix);
        const float neutral[3] = {1, 1, 1};
        TIFFSetField(t.get(), TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
        std::vector<std::uint16_t> row(w);
        for (int y = 0; y < h; ++y) {
            // Every row holds the same ramp, x * 1000. Its largest value, 63000, fits in 16 bits.
            for (int x = 0; x < w; ++x) row[x] = static_cast<std::uint16_t>(x * 1000);
            // One strip holds all rows (ROWSPERSTRIP is h), written scanline by scanline in order.
            TIFFWriteScanline(t.get(), row.data(), static_cast<std::uint32_t>(y), 0);
        }
    }
    const auto pictures = LoadPictures(path);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].format, "raw");
    EXPECT_EQ(pictures[0].picture.Width(), 64);
    EXPECT_EQ(pictures[0].picture.Height(), 48);
    // Measured without processing; reduced from a half-size decode.
    const auto pages = ProbePictures(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 64);
    EXPECT_EQ(pages[0].height, 48);
    // A result of 20 x 15 keeps the 64:48 shape: 48 * 20 / 64 = 15.
    const LoadedPicture reduced = LoadReducedPicture(path, 0, 20);
    EXPECT_FALSE(reduced.placeholder);
    EXPECT_EQ(reduced.picture.Width(), 20);
    EXPECT_EQ(reduced.picture.Height(), 15);
}

// Damaged files of every kind give the placeholder, never a crash; sizes
// beyond the limits are refused before anything is allocated.
TEST(Formats, DamagedFilesGiveThePlaceholder) {
    // Each file is written uncompressed, so halving it cuts into the pixel data. Multi-image
    // formats may return whole earlier pictures, so only the last entry must be the placeholder.
    for (const char* file : {"cut.tif", "cut.gif", "cut.jp2", "cut.bmp", "cut.pcx", "cut.tga",
                             "cut.ppm", "cut.psd", "cut.wbmp", "cut.ico", "cut.dcx"}) {
        SCOPED_TRACE(file);
        const std::string path = test::TempPath(file);
        test::Convert("-size 64x64 plasma:fractal -compress None " + path);
        auto bytes = test::ReadBytes(path);
        bytes.resize(bytes.size() / 2);
        const auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), file);
        ASSERT_FALSE(pictures.empty());
        EXPECT_TRUE(pictures.back().placeholder);
    }
    // A JPEG 2000 stream missing only its last bytes is damaged too.
    for (const char* file : {"end.jp2", "end.j2k"}) {
        SCOPED_TRACE(file);
        const std::string path = test::TempPath(file);
        test::Convert("-size 64x64 plasma:fractal " + path);
        auto bytes = test::ReadBytes(path);
        // Only the final 20 bytes are removed, so the headers and most of the tile data remain.
        bytes.resize(bytes.size() - 20);
        const auto pictures = LoadPicturesFromMemory(bytes.data(), bytes.size(), file);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_TRUE(pictures[0].placeholder);
    }
    // A PNM header claiming 40000 x 40000: beyond the side limit.
    const std::string big = "P6\n40000 40000\n255\n";
    auto pictures = LoadPicturesFromMemory(reinterpret_cast<const std::uint8_t*>(big.data()),
                                           big.size(), "big.ppm");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].placeholder);
    // Within the side limit but with a smaller budget of pixels.
    const std::string wide = "P6\n3000 3000\n255\n";
    DecodeLimits limits;
    // 3000 x 3000 is 9,000,000 pixels, over this budget of 1,000,000, though each side is
    // accepted.
    limits.max_pixels = 1000000;
    pictures = LoadPicturesFromMemory(reinterpret_cast<const std::uint8_t*>(wide.data()),
                                      wide.size(), "wide.ppm", limits);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].placeholder);
}

TEST(Formats, ManyPagesStopAtTheFilesPixelBudget) {
    const std::string path = test::TempPath("budget.tif");
    test::Convert("-size 100x100 xc:red xc:lime xc:blue xc:white " + path);
    DecodeLimits limits;
    // Each page is 10,000 pixels. Two pages make 20,000; a third would make 30,000, so the third
    // entry is the placeholder and the fourth page is not returned, leaving three entries.
    limits.max_total_pixels = 25000;  // two pages and a half
    const auto pictures = LoadPictures(path, limits);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_FALSE(pictures[1].placeholder);
    EXPECT_TRUE(pictures[2].placeholder);
}

}  // namespace
}  // namespace qv::imaging
