// Exif orientation of JPEG sources and the Orientation tag of TIFF sources:
// every way of loading a picture shows it upright, and the segment the
// writer carries over no longer turns it.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/exif_fixtures.h"
#include "tests/imaging/fixtures.h"

namespace qv::imaging {
namespace {

using test::Corners;

// Stored corners: top left A, top right B, bottom left C, bottom right D.
// Shown corners (top left, top right, bottom left, bottom right) for each
// orientation, as the Exif definition of each value describes them.
constexpr const char* kShown[9] = {"",     "ABCD", "BADC", "DCBA", "CDAB",
                                   "ACBD", "CADB", "DBCA", "BDAC"};

std::string FileName(int orientation, const char* extension) {
    std::string name = "orientation";
    name += std::to_string(orientation);
    name += extension;
    return name;
}

void ExpectUpright(const Picture& p, int orientation, int stored_w, int stored_h,
                   const std::string& how) {
    SCOPED_TRACE(how + ", orientation " + std::to_string(orientation));
    const bool swap = orientation >= 5;
    ASSERT_EQ(p.Width(), swap ? stored_h : stored_w);
    ASSERT_EQ(p.Height(), swap ? stored_w : stored_h);
    EXPECT_EQ(test::CornerLetters(p), kShown[orientation]);
}

TEST(Orientation, JpegSourcesAreShownUprightByEveryLoader) {
    const Picture stored = Corners(64, 32);
    for (int o = 1; o <= 8; ++o) {
        for (bool big_endian : {false, true}) {
            const std::string path = test::TempPath(FileName(o, ".jpg"));
            const std::vector<std::uint8_t> exif = test::ExifSegment(o, big_endian);
            EncoderParams params;
            params.segments.push_back({0xE1, exif});
            WriteJpeg(stored, params, path);

            const auto all = LoadPictures(path);
            ASSERT_EQ(all.size(), 1u);
            ExpectUpright(all[0].picture, o, 64, 32, "LoadPictures");
            const auto core = LoadJpegPictures(path);
            ASSERT_EQ(core.size(), 1u);
            ExpectUpright(core[0].picture, o, 64, 32, "LoadJpegPictures");
            ExpectUpright(LoadPicture(path, 0).picture, o, 64, 32, "LoadPicture");
            // Decoded at 1/2 (32 covers 16 on its longer side), then fitted.
            const LoadedPicture reduced = LoadReducedPicture(path, 0, 16);
            EXPECT_EQ(std::max(reduced.picture.Width(), reduced.picture.Height()), 16);
            EXPECT_EQ(test::CornerLetters(reduced.picture), kShown[o]) << "reduced " << o;

            const auto pages = ProbePictures(path);
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].orientation, o);
            EXPECT_EQ(pages[0].width, o >= 5 ? 32 : 64);

            // Saved again: upright pixels and an Exif segment that says so, every
            // other byte of it as the source had it.
            const std::vector<std::uint8_t> saved = EncodeJpeg(all[0].picture, all[0].params);
            const auto segments = test::JpegSegments(saved);
            const test::Segment* app1 = nullptr;
            for (const test::Segment& s : segments)
                if (s.marker == 0xE1) app1 = &s;
            ASSERT_NE(app1, nullptr);
            EXPECT_EQ(app1->data, test::ExifSegment(1, big_endian));
            const auto again = LoadPicturesFromMemory(saved.data(), saved.size(), "again.jpg");
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(again[0].picture.Width(), all[0].picture.Width());
            EXPECT_EQ(test::CornerLetters(again[0].picture), kShown[o]) << "saved " << o;
        }
    }
}

void WriteTiff(const std::string& path, const Picture& p, int orientation, int rows_per_strip = 5) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "w"), TIFFClose);
    ASSERT_TRUE(t);
    TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, p.Width());
    TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, p.Height());
    TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, rows_per_strip);
    TIFFSetField(t.get(), TIFFTAG_ORIENTATION, orientation);
    std::vector<std::uint8_t> row(std::size_t(p.Width()) * 3);
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x)
            for (int c = 0; c < 3; ++c) row[3 * x + c] = p.Row(y)[3 * x + 2 - c];
        ASSERT_EQ(TIFFWriteScanline(t.get(), row.data(), std::uint32_t(y), 0), 1);
    }
}

TEST(Orientation, TiffSourcesAreShownUpright) {
    const Picture stored = Corners(40, 24);
    for (int o = 1; o <= 8; ++o) {
        const std::string path = test::TempPath(FileName(o, ".tif"));
        WriteTiff(path, stored, o);
        const auto all = LoadPictures(path);
        ASSERT_EQ(all.size(), 1u);
        ExpectUpright(all[0].picture, o, 40, 24, "TIFF");
        // Lossless: every pixel is where the turn puts it.
        const Picture& shown = all[0].picture;
        for (int y = 0; y < stored.Height(); ++y)
            for (int x = 0; x < stored.Width(); ++x) {
                const int sx[9] = {0, x, 39 - x, 39 - x, x, y, 23 - y, 23 - y, y};
                const int sy[9] = {0, y, y, 23 - y, 23 - y, x, x, 39 - x, 39 - x};
                ASSERT_EQ(std::memcmp(shown.Row(sy[o]) + 3 * sx[o], stored.Row(y) + 3 * x, 3), 0)
                    << "orientation " << o << " at " << x << "," << y;
            }
        const auto pages = ProbePictures(path);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].orientation, o);
        EXPECT_EQ(pages[0].height, o >= 5 ? 40 : 24);
    }
}

// Pages of a few large strips are read a row at a time, those of many small
// strips a band of strips at a time: the same picture either way.
TEST(Orientation, TiffOfOneLargeStripMatchesSmallStrips) {
    const Picture stored = Corners(1100, 1000);  // one strip: 4.4 MB of RGBA
    const std::string small = test::TempPath("small-strips.tif");
    const std::string large = test::TempPath("large-strip.tif");
    WriteTiff(small, stored, 6, 5);
    WriteTiff(large, stored, 6, 1000);
    const auto a = LoadPictures(small), b = LoadPictures(large);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ExpectUpright(b[0].picture, 6, 1100, 1000, "one strip");
    EXPECT_TRUE(a[0].picture == b[0].picture);
}

}  // namespace
}  // namespace qv::imaging
