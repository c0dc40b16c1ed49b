// The time line's sources and cache: pictures decoded on demand within a
// memory budget, entries that outlive their files, and saving that copies
// untouched JPEG files as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/document/picture_adder.h"
#include "editor/document/timeline.h"
#include "editor/document/timeline_files.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"
#include "tests/common/temp_dir.h"
#include "tests/document/many_page_tiff.h"

using namespace qv;
using namespace qv::document;
using qv::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Pixels that differ from picture to picture.
imaging::Picture Pattern(int w, int h, int seed) {
    imaging::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) p.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3 + seed);
    return p;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(PictureCache, StaysWithinItsBudgetWhilePicturesBeyondItAreAdded) {
    // 40 pictures of about 1 MB against a budget of 8 MB.
    constexpr size_t kBudget = 8u << 20;
    Timeline line(kBudget);
    for (int i = 0; i < 40; ++i) {
        imaging::LoadedPicture p;
        p.picture = Pattern(600, 580, i);
        line.Append(std::move(p));
        EXPECT_LE(line.Cache().HeldBytes(), kBudget);
    }
    // Every picture comes back whole, evicted or not, and reading them all
    // keeps the cache within the budget.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(*line.PictureAt(i), Pattern(600, 580, i)) << i;
        EXPECT_LE(line.Cache().HeldBytes(), kBudget);
    }
    EXPECT_EQ(line.Cache().Peek(*line.At(0).source), nullptr) << "the oldest went first";
    EXPECT_NE(line.Cache().Peek(*line.At(39).source), nullptr);

    // A picture larger than the whole budget is given but not kept.
    imaging::LoadedPicture big;
    big.picture = Pattern(2000, 1500, 1);
    line.Append(std::move(big));
    EXPECT_EQ(line.PictureAt(40)->Width(), 2000);
    EXPECT_LE(line.Cache().HeldBytes(), kBudget);
}

TEST(PictureSource, AnEntryOutlivesItsFileBeingChangedOrDeleted) {
    TempDir dir;
    const imaging::Picture a = Pattern(16, 8, 1), b = Pattern(8, 16, 2);
    imaging::WriteJpeg(a, {}, dir / "a.jpg");
    imaging::WriteJpeg(a, {}, dir / "b.jpg");
    const imaging::Picture decodedA = imaging::LoadPicture(dir / "a.jpg", 0).picture;

    Timeline line;
    std::vector<std::string> names;
    AppendAddedFile(line, ReadAddedFile(dir / "a.jpg", dir / "store", 32, 32), names);
    AppendAddedFile(line, ReadAddedFile(dir / "b.jpg", dir / "store", 32, 32), names);
    ASSERT_EQ(line.Count(), 2);
    EXPECT_EQ(line.At(0).width, 16);
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.jpg"}));

    fs::remove(dir / "a.jpg");                 // vanished
    imaging::WriteJpeg(b, {}, dir / "b.jpg");  // replaced by another picture
    line.Cache().Clear();
    EXPECT_EQ(*line.PictureAt(0), decodedA);
    EXPECT_EQ(*line.PictureAt(1), decodedA);

    // Without a copy, a file that changed gives the placeholder, not the
    // other picture nor an error.
    Timeline bare;
    imaging::WriteJpeg(a, {}, dir / "c.jpg");
    AppendPictureFile(bare, dir / "c.jpg", names);
    imaging::WriteJpeg(b, {}, dir / "c.jpg");
    EXPECT_EQ(*bare.PictureAt(0), imaging::PlaceholderPicture());
}

TEST(TimelinePictureWriter, CopiesUntouchedJpegFilesTheWriterWouldKeepAndEncodesTheRest) {
    TempDir dir;
    const imaging::Picture a = Pattern(16, 8, 3);
    imaging::WriteJpeg(a, {}, dir / "ours.jpg");  // the writer's own encoding
    imaging::EncoderParams progressive;
    progressive.progressive = true;
    imaging::WriteJpeg(a, progressive, dir / "progressive.jpg");
    Timeline line;
    std::vector<std::string> names;
    for (const char* f : {"ours.jpg", "progressive.jpg", "ours.jpg"})
        AppendPictureFile(line, dir / f, names);
    line.ReplacePicture(2, Pattern(16, 8, 4));  // edited: encoded

    const PictureWriter write = TimelinePictureWriter(line);
    for (int n = 1; n <= 3; ++n) write(n, dir / ("out" + std::to_string(n) + ".jpg"));
    EXPECT_EQ(Bytes(dir / "out1.jpg"), Bytes(dir / "ours.jpg"));
    EXPECT_EQ(Bytes(dir / "out2.jpg"), Bytes(dir / "progressive.jpg"));
    EXPECT_EQ(Bytes(dir / "out3.jpg"), Bytes([&] {
                  imaging::WriteJpeg(Pattern(16, 8, 4), {}, dir / "expected.jpg");
                  return dir / "expected.jpg";
              }()));

    // Another encoding (here quality 95) is decoded and encoded again.
    const std::string q95 = dir / "q95.jpg";
    ASSERT_EQ(std::system(("djpeg -outfile " + dir / "x.ppm " +
                           dir / "ours.jpg && cjpeg -quality 95 "
                                 "-outfile " +
                           q95 + " " + dir / "x.ppm")
                              .c_str()),
              0);
    Timeline other;
    AppendPictureFile(other, q95, names);
    TimelinePictureWriter(other)(1, dir / "out4.jpg");
    EXPECT_NE(Bytes(dir / "out4.jpg"), Bytes(q95));
    EXPECT_TRUE(imaging::LoadPicture(dir / "out4.jpg", 0).picture.Width() == 16);
}

// A JPEG in the writer's own encoding but with an Adobe RGB profile: its
// profile is applied when it is read, so the package gets its sRGB colours
// and no profile segment (a copy would keep the profile and the colours
// as stored); its other segments stay.
TEST(TimelinePictureWriter, JpegWithAppliedProfileIsWrittenInSrgbWithoutIt) {
    TempDir dir;
    const std::string icc_path = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    const std::string icc = Bytes(icc_path);
    ASSERT_FALSE(icc.empty());
    imaging::EncoderParams params;
    imaging::JpegSegment profile{0xE2, {}};
    const std::string head = std::string("ICC_PROFILE") + '\0' + '\1' + '\1';
    profile.data.assign(head.begin(), head.end());
    profile.data.insert(profile.data.end(), icc.begin(), icc.end());
    params.segments.push_back({0xFE, {'k', 'e', 'p', 't'}});
    params.segments.push_back(profile);
    imaging::Picture green(32, 16);
    green.Fill(60, 200, 40);
    imaging::WriteJpeg(green, params, dir / "adobe.jpg");

    Timeline line;
    std::vector<std::string> names;
    AppendPictureFile(line, dir / "adobe.jpg", names);
    TimelinePictureWriter(line)(1, dir / "out.jpg");
    const std::string out = Bytes(dir / "out.jpg");
    EXPECT_EQ(out.find("ICC_PROFILE"), std::string::npos);
    EXPECT_NE(out.find("kept"), std::string::npos);
    // Adobe RGB's green is beyond sRGB's: the stored green comes out purer.
    const imaging::Picture shown = imaging::LoadPicture(dir / "out.jpg", 0).picture;
    const imaging::Picture read = imaging::LoadPicture(dir / "adobe.jpg", 0).picture;
    const std::uint8_t* s = shown.Row(8) + 3 * 16;
    const std::uint8_t* r = read.Row(8) + 3 * 16;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], r[k], 3) << k;
    EXPECT_LT(r[2], 30);  // red of the sRGB green, well below the stored 40
}

// A file of many pages tells its progress page by page, in order, and stops
// when told: nothing of it stays, not even its copy in the store folder.
TEST(FileAdding, AManyPageFileTellsEachPageAndStopsWhenTold) {
    TempDir dir;
    const std::string tiff = dir / "pages.tif";
    test::WriteManyPageTiff(tiff, 300, 8, 77);
    std::vector<std::pair<int, int>> told;
    const AddedFile file = ReadAddedFile(tiff, dir / "store", 8, 8, [&](int read, int pages) {
        told.emplace_back(read, pages);
        return true;
    });
    ASSERT_EQ(file.pages.size(), 300u);
    ASSERT_EQ(told.size(), 301u);
    for (int i = 0; i <= 300; ++i) EXPECT_EQ(told[size_t(i)], std::make_pair(i, 300)) << i;
    for (int p : {0, 1, 150, 299}) {  // each thumbnail from its own page
        const uint8_t* px = file.pages[size_t(p)].thumbnail.Row(0);
        EXPECT_EQ(px[2], p % 256) << p;
        EXPECT_EQ(px[1], p / 256) << p;
        EXPECT_EQ(px[0], 77) << p;
    }

    fs::remove_all(dir / "store");
    const AddedFile stopped =
        ReadAddedFile(tiff, dir / "store", 8, 8, [](int read, int) { return read < 50; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.pages.empty());
    EXPECT_FALSE(stopped.unreadable);
    EXPECT_TRUE(fs::is_empty(dir / "store"));
}

// The adder's progress counts the pages of the file under way; cancelling
// stops that file at its next page rather than after its last.
TEST(FileAdding, CancelStopsTheManyPageFileUnderWay) {
    TempDir dir;
    imaging::WriteJpeg(Pattern(16, 8, 1), {}, dir / "first.jpg");
    const std::string tiff = dir / "pages.tif";
    test::WriteManyPageTiff(tiff, 8000, 8, 5);
    WorkerPool pool(1);
    FileAdder adder(pool, {dir / "first.jpg", tiff}, "", 8, 8);
    AddingProgress seen;
    while (seen.pagesRead < 10 && seen.files < 2) {  // the file under way, or both read
        seen = adder.Progress();
        std::this_thread::yield();
    }
    EXPECT_EQ(seen.path, tiff);
    EXPECT_EQ(seen.pages, 8000);
    EXPECT_GT(seen.files, 1.0);
    EXPECT_LT(seen.files, 2.0);
    EXPECT_EQ(AddingStatus(seen),
              "Loading Images... pages.tif: page " + std::to_string(seen.pagesRead) + " of 8000");
    adder.Cancel();
    pool.WaitIdle();
    const AddingProgress after = adder.Progress();
    EXPECT_EQ(after.pages, 8000);
    EXPECT_LT(after.pagesRead, 8000);
    EXPECT_TRUE(adder.Finished());
}
