// One page at a time: the probe, a single page and a reduced page agree with
// what the whole-file loader makes of the same file; hostile files and
// FIFOs are answered at once and within a desktop's memory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/child_process.h"
#include "tests/imaging/exif_fixtures.h"
#include "tests/imaging/fixtures.h"
#include "tests/imaging/hostile_files.h"

namespace qv::imaging {
namespace {

// Probe and single pages against the whole-file loader, page by page.
void ExpectPagesAgree(const std::string& path, std::size_t count) {
    SCOPED_TRACE(path);
    const auto all = LoadPictures(path);
    ASSERT_EQ(all.size(), count);
    const auto pages = ProbePictures(path);
    ASSERT_EQ(pages.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(pages[i].width, all[i].picture.Width()) << i;
        EXPECT_EQ(pages[i].height, all[i].picture.Height()) << i;
        EXPECT_EQ(pages[i].format, all[i].format) << i;
        EXPECT_EQ(pages[i].placeholder, all[i].placeholder) << i;
        const LoadedPicture one = LoadPicture(path, int(i));
        EXPECT_EQ(one.placeholder, all[i].placeholder) << i;
        EXPECT_TRUE(one.picture == all[i].picture) << i;
        EXPECT_EQ(one.params, all[i].params) << i;
    }
    for (int beyond : {-1, int(count)}) {
        const LoadedPicture none = LoadPicture(path, beyond);
        EXPECT_TRUE(none.placeholder) << beyond;
        EXPECT_EQ(none.format, all[0].format);
    }
}

TEST(PageLoader, PagesOfMultiPageFilesOneAtATime) {
    const std::string tiff = test::TempPath("pages.tif");
    test::Convert("-size 30x20 xc:red -size 10x40 xc:lime -size 5x5 xc:blue " + tiff);
    ExpectPagesAgree(tiff, 3);
    const std::string gif = test::TempPath("pages.gif");
    test::Convert(
        "-size 20x10 xc:red -dispose Background -page +5+2 -size 4x4 xc:blue "
        "-dispose Previous -page +0+0 -size 2x2 xc:lime -dispose None -page +9+1 -size 3x3 "
        "xc:yellow " +
        gif);
    ExpectPagesAgree(gif, 4);
    const std::string ico = test::TempPath("pages.ico");
    test::Convert("-size 16x16 xc:red -size 32x32 xc:blue -size 48x48 xc:lime " + ico);
    ExpectPagesAgree(ico, 3);
    const std::string dcx = test::TempPath("pages.dcx");
    test::Convert("-size 12x10 xc:red -size 7x9 xc:blue " + dcx);
    ExpectPagesAgree(dcx, 2);
    const std::string jpeg = test::TempPath("one.jpg");
    test::Convert("-size 40x30 plasma:fractal " + jpeg);
    ExpectPagesAgree(jpeg, 1);

    // A GIF cut short in its third frame: the probe, which skips the image
    // data instead of decoding it, still finds the same damage.
    std::vector<std::uint8_t> bytes = test::ReadBytes(gif);
    bytes.resize(bytes.size() - 12);
    const std::string cut = test::TempPath("cut.gif");
    test::WriteBytes(cut, bytes);
    const auto all = LoadPictures(cut);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.back().placeholder);
    ExpectPagesAgree(cut, all.size());

    // The budget of the whole file counts the pages a probe only measured.
    DecodeLimits limits;
    limits.max_total_pixels = 700;  // the first page and a bit
    const auto budget = ProbePictures(tiff, limits);
    ASSERT_EQ(budget.size(), 2u);
    EXPECT_FALSE(budget[0].placeholder);
    EXPECT_TRUE(budget[1].placeholder);
    EXPECT_TRUE(LoadPicture(tiff, 1, limits).placeholder);
}

TEST(PageLoader, ReducedPicturesFitAndLookLikeTheFullOne) {
    const std::string jpeg = test::TempPath("big.jpg");
    WriteJpeg(test::Gradient(640, 480), EncoderParams{}, jpeg);
    const std::string png = test::TempPath("big.png");
    test::Convert("-size 300x500 gradient:red-blue " + png);
    const std::string j2k = test::TempPath("big.jp2");
    test::Convert("-size 400x200 gradient:lime-navy " + j2k);
    struct Case {
        std::string path;
        int max_side, width, height;
    };
    for (const Case& c :
         {Case{jpeg, 100, 100, 75}, Case{jpeg, 640, 640, 480}, Case{jpeg, 1000, 640, 480},
          Case{png, 50, 30, 50}, Case{j2k, 90, 90, 45}}) {
        SCOPED_TRACE(c.path + " at " + std::to_string(c.max_side));
        const LoadedPicture reduced = LoadReducedPicture(c.path, 0, c.max_side);
        ASSERT_FALSE(reduced.placeholder);
        EXPECT_EQ(reduced.picture.Width(), c.width);
        EXPECT_EQ(reduced.picture.Height(), c.height);
        const Picture full = LoadPicture(c.path, 0).picture;
        EXPECT_LE(test::MaxDifference(reduced.picture,
                                      Resample(full, c.width, c.height, Filter::kLanczos3)),
                  24);
    }
}

TEST(PageLoader, ExifThumbnailServesWhenLargeEnoughAndOfTheSameShape) {
    Picture green(160, 80);
    green.Fill(0, 255, 0);
    const std::vector<std::uint8_t> thumb = EncodeJpeg(green, EncoderParams{});
    Picture barred(160, 120);  // a thumbnail with bars: another shape
    barred.Fill(0, 255, 0);
    const std::vector<std::uint8_t> barred_thumb = EncodeJpeg(barred, EncoderParams{});
    struct Case {
        int orientation;
        const std::vector<std::uint8_t>* thumbnail;
        int max_side;
        const char* corners;  // of the reduced picture
        int width, height;
    };
    const Case cases[] = {
        {1, &thumb, 100, "BBBB", 100, 50},         // the thumbnail (all green)
        {6, &thumb, 100, "BBBB", 50, 100},         // turned like the picture
        {1, &thumb, 200, "ABCD", 200, 100},        // too small: DCT scaling
        {1, &barred_thumb, 100, "ABCD", 100, 50},  // bars: not used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.corners) + " " + std::to_string(c.max_side));
        EncoderParams params;
        params.segments.push_back({0xE1, test::ExifSegment(c.orientation, false, *c.thumbnail)});
        const std::vector<std::uint8_t> file = EncodeJpeg(test::Corners(640, 320), params);
        const LoadedPicture reduced =
            LoadReducedPictureFromMemory(file.data(), file.size(), "t.jpg", 0, c.max_side);
        EXPECT_EQ(reduced.picture.Width(), c.width);
        EXPECT_EQ(reduced.picture.Height(), c.height);
        EXPECT_EQ(test::CornerLetters(reduced.picture), c.corners);
        // The segments are those of the picture, whatever the pixels came from.
        ASSERT_FALSE(reduced.params.segments.empty());
        EXPECT_EQ(reduced.params.segments.back().data, test::ExifSegment(1, false, *c.thumbnail));
    }
}

// A JPEG file with these segments inserted right after its start.
std::vector<std::uint8_t> WithSegments(std::vector<std::uint8_t> file,
                                       const std::vector<JpegSegment>& segments) {
    std::vector<std::uint8_t> inserted;
    for (const JpegSegment& s : segments) {
        const std::size_t length = s.data.size() + 2;
        inserted.insert(inserted.end(),
                        {0xFF, s.marker, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
        inserted.insert(inserted.end(), s.data.begin(), s.data.end());
    }
    file.insert(file.begin() + 2, inserted.begin(), inserted.end());
    return file;
}

TEST(PageLoader, ManySegmentsAreKeptWithinTheBudget) {
    const std::vector<std::uint8_t> plain = EncodeJpeg(test::Gradient(32, 16), EncoderParams{});
    std::vector<JpegSegment> flood(80000, JpegSegment{0xFE, {'x', 'y'}});
    flood.push_back({0xE1, test::ExifSegment(1, false)});  // after the flood, still kept
    for (int i = 0; i < 40; ++i)                           // 2.4 MB of colour profile
        flood.push_back({0xE2, std::vector<std::uint8_t>(60000, std::uint8_t(i))});
    const std::vector<std::uint8_t> file = WithSegments(plain, flood);
    const auto pictures = LoadPicturesFromMemory(file.data(), file.size(), "flood.jpg");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].placeholder);
    EXPECT_EQ(pictures[0].picture.Width(), 32);
    std::size_t bytes = 0, exif = 0, com = 0;
    for (const JpegSegment& s : pictures[0].params.segments) {
        bytes += s.data.size();
        exif += s.marker == 0xE1;
        com += s.marker == 0xFE;
    }
    EXPECT_LE(bytes, std::size_t(1) << 20);
    EXPECT_LE(pictures[0].params.segments.size(), 512u);
    EXPECT_EQ(exif, 1u);
    EXPECT_GE(com, 1u);  // comments are kept, while there is room
    // The source's own JFIF segment still gives its density.
    EXPECT_EQ(pictures[0].params.dpi_x, 300);
}

TEST(PageLoader, FifoAnswersAtOnce) {
    const std::string fifo = test::TempPath("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const test::ChildResult r = test::RunInChild(
        [&] {
            if (!ProbePictures(fifo).empty()) return 1;
            if (!LoadPicture(fifo, 0).placeholder) return 2;
            if (!LoadReducedPicture(fifo, 0, 64).placeholder) return 3;
            if (!LoadPictures(fifo).empty()) return 4;
            if (!LoadJpegPictures(fifo).empty()) return 5;
            return 0;
        },
        0, 10);
    EXPECT_TRUE(r.exited) << "killed by signal " << r.status << " (blocked on the FIFO)";
    EXPECT_EQ(r.status, 0);
}

TEST(PageLoader, HostileFilesStayWithinADesktopsMemory) {
    if (test::Sanitized()) GTEST_SKIP() << "a sanitizer's own address space defeats the limit";
    constexpr std::size_t kLimit = std::size_t(600) << 20;
    const auto files = test::WriteHostileFiles(test::TempDir());
    struct Expect {
        std::size_t pages;
        std::size_t decodable;  // pages before the placeholder
    };
    // GIF: each frame beyond one picture's budget; TIFF: the file's budget
    // ends after 4 and 25 pages; JPEG 2000: the header alone is fine.
    const Expect expect[] = {{1, 0}, {5, 4}, {26, 25}, {1, 1}};
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f].name);
        const std::string path = files[f].path;
        const Expect e = expect[f];
        const test::ChildResult probe = test::RunInChild(
            [&] {
                const auto pages = ProbePictures(path);
                if (pages.size() != e.pages) return 1;
                for (std::size_t i = 0; i < pages.size(); ++i)
                    if (pages[i].placeholder != (i >= e.decodable)) return 2;
                return 0;
            },
            kLimit, 20);
        EXPECT_TRUE(probe.exited) << "signal " << probe.status;
        EXPECT_EQ(probe.status, 0);
        // Every page on its own, one at a time, without running out.
        if (f == 3) continue;  // the JPEG 2000 decoder's own working memory is larger
        const test::ChildResult load = test::RunInChild(
            [&] {
                for (std::size_t i = 0; i < e.pages; ++i)
                    if (LoadPicture(path, int(i)).placeholder != (i >= e.decodable)) return 3;
                return 0;
            },
            kLimit, 60);
        EXPECT_TRUE(load.exited) << "signal " << load.status;
        EXPECT_EQ(load.status, 0);
    }
}

}  // namespace
}  // namespace qv::imaging
