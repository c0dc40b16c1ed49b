// Turns kept on the source: an entry's stored picture stays untouched and the
// turn is a count, so the picture, the thumbnail and the package picture are
// made from the stored one, and turning back restores them exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/document/picture_adder.h"
#include "editor/document/thumbnails.h"
#include "editor/document/timeline.h"
#include "editor/document/timeline_files.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using namespace qv::document;
using qv::test::TempDir;

namespace {

// Pixels that differ across the picture, so any misplaced one shows.
imaging::Picture Pattern(int w, int h, int seed) {
    imaging::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p.Row(y) + 3 * x;
            px[0] = static_cast<uint8_t>(x * 5 + seed);
            px[1] = static_cast<uint8_t>(y * 7);
            px[2] = static_cast<uint8_t>((x * y) / 3 + seed);
        }
    return p;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The thumbnail area of the strip: wider than high, so a turned thumbnail
// is not simply the former one turned.
constexpr int kAreaW = 200, kAreaH = 150;

struct Turns : ::testing::Test {
    Turns() {
        imaging::WriteJpeg(Pattern(320, 240, 1), {}, dir / "photo.jpg");
        stored = imaging::LoadPicture(dir / "photo.jpg", 0).picture;
    }
    // Adds the photo as the strip does, with the thumbnail made while adding.
    imaging::Picture AddPhoto() {
        AddedFile file = ReadAddedFile(dir / "photo.jpg", "", kAreaW, kAreaH);
        std::vector<std::string> names;
        AppendAddedFile(line, file, names);
        return file.pages.at(0).thumbnail;
    }
    imaging::Picture Thumbnail(int index) {
        const Entry& e = line.At(index);
        return thumbnails.Make(*e.source, e.width, e.height, kAreaW, kAreaH);
    }
    TempDir dir;
    imaging::Picture stored;
    Timeline line;
    ThumbnailMaker thumbnails{line.SharedCache()};
};

TEST_F(Turns, ASourceShowsItsStoredPictureTurnedAndTurnsBackExactly) {
    const SourcePtr file = PictureSource::OfFile(dir / "photo.jpg", 0,
                                                 StampOf(dir / "photo.jpg"), "jpeg", 1);
    const imaging::Picture edit = Pattern(9, 5, 3);
    const SourcePtr edited = PictureSource::OfPicture(edit);
    for (const auto& [source, picture] : {std::pair{file, stored}, std::pair{edited, edit}}) {
        for (int k = -1; k <= 5; ++k) {
            const SourcePtr turned = source->Turned(k);
            EXPECT_EQ(turned->QuarterTurns(), ((k % 4) + 4) % 4);
            EXPECT_EQ(turned->BaseId(), source->BaseId());
            EXPECT_NE(turned->Id(), source->Id());
            EXPECT_EQ(turned->Load(), imaging::Turned(picture, k)) << k;
            EXPECT_EQ(turned->LoadReduced(100),
                      imaging::Turned(source->LoadReducedUnturned(100), k));
        }
        EXPECT_EQ(source->Turned(1)->Turned(-1)->Load(), picture);
        SourcePtr four = source;
        for (int i = 0; i < 4; ++i) four = four->Turned(1);
        EXPECT_EQ(four->QuarterTurns(), 0);
        EXPECT_EQ(four->Load(), picture);
    }
}

// A turn of a picture the cache keeps is made by turning the kept one: the
// file, replaced meanwhile, is not read again. Saving takes such a turn
// without keeping it.
TEST_F(Turns, TheCacheTurnsAKeptTurnInsteadOfDecodingAgain) {
    AddPhoto();
    const SourcePtr source = line.At(0).source;
    PictureCache& cache = line.Cache();
    cache.Get(*source);
    imaging::WriteJpeg(Pattern(30, 30, 9), {}, dir / "photo.jpg");  // decoding would fail now

    const SourcePtr left = source->Turned(-1), half = source->Turned(2);
    EXPECT_EQ(*cache.Get(*left), imaging::Turned(stored, -1));
    EXPECT_NE(cache.Peek(*left), nullptr);
    EXPECT_EQ(*cache.PeekOrTurn(*half), imaging::Turned(stored, 2));
    EXPECT_EQ(cache.Peek(*half), nullptr) << "a turn made for saving is not kept";
    const auto [kept, turns] = cache.PeekAnyTurn(*half);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(imaging::Turned(*kept, turns), imaging::Turned(stored, 2));

    cache.Clear();
    EXPECT_EQ(cache.PeekOrTurn(*half), nullptr);
    EXPECT_EQ(*cache.Get(*half), imaging::Turned(imaging::PlaceholderPicture(), 2))
        << "decoded: the file changed";
}

TEST_F(Turns, RightThenLeftAndFourRightsGiveTheThumbnailOfBeforeBitForBit) {
    const imaging::Picture added = AddPhoto();
    ASSERT_EQ(added.Width(), 200);
    ASSERT_EQ(added.Height(), 150);
    EXPECT_FALSE(thumbnails.MakeAtOnce(*line.At(0).source->Turned(1), 240, 320, kAreaW, kAreaH))
        << "nothing kept yet for this picture";
    EXPECT_EQ(Thumbnail(0), added) << "made as adding made it";

    line.TurnEntry(0, 1);
    const imaging::Picture right = Thumbnail(0);
    // Made anew from the stored picture's reduction, fitting the area turned.
    EXPECT_EQ(right.Width(), 112);
    EXPECT_EQ(right.Height(), 150);
    const imaging::Picture reduced = line.At(0).source->LoadReduced(200);
    EXPECT_EQ(right, imaging::Resample(reduced, 112, 150, imaging::Filter::kNearest));
    const Entry& e = line.At(0);
    EXPECT_EQ(thumbnails.MakeAtOnce(*e.source, e.width, e.height, kAreaW, kAreaH), right)
        << "a further turn needs no decoding";

    line.TurnEntry(0, -1);
    EXPECT_EQ(Thumbnail(0), added);
    for (int i = 0; i < 4; ++i) line.TurnEntry(0, 1);
    EXPECT_EQ(Thumbnail(0), added);

    // An edited picture likewise, from the edit itself.
    line.ReplacePicture(0, Pattern(90, 40, 5));
    const imaging::Picture edited = Thumbnail(0);
    EXPECT_EQ(edited, imaging::Resample(Pattern(90, 40, 5), 200, 88, imaging::Filter::kNearest));
    line.TurnEntry(0, 1);
    EXPECT_EQ(Thumbnail(0),
              imaging::Resample(imaging::Turned(Pattern(90, 40, 5), 1), 66, 150,
                                imaging::Filter::kNearest));
    line.TurnEntry(0, -1);
    EXPECT_EQ(Thumbnail(0), edited);
}

// The entry's sides, size caption and version follow its turns; turned back,
// it has its former version (the same picture: the same thumbnail, nothing
// to save). Replacing the picture starts anew.
TEST_F(Turns, AnEntryFollowsItsTurnsAndTurnedBackIsAsBefore) {
    AddPhoto();
    line.CaptionEntries({"photo.jpg"});
    const uint64_t first = line.At(0).version;
    line.TurnEntry(0, 1);
    const uint64_t right = line.At(0).version;
    EXPECT_NE(right, first);
    EXPECT_EQ(line.At(0).width, 240);
    EXPECT_EQ(line.At(0).height, 320);
    EXPECT_EQ(line.At(0).infoCaption, "240 x 320");
    line.TurnEntry(0, 2);
    EXPECT_NE(line.At(0).version, right);
    EXPECT_NE(line.At(0).version, first);
    line.TurnEntry(0, 1);
    EXPECT_EQ(line.At(0).version, first);
    EXPECT_EQ(line.At(0).infoCaption, "320 x 240");
    EXPECT_EQ(*line.PictureAt(0), stored);
    line.TurnEntry(0, 1);
    EXPECT_EQ(line.At(0).version, right);

    line.ReplacePicture(0, Pattern(8, 6, 2));
    const uint64_t replaced = line.At(0).version;
    EXPECT_GT(replaced, right);
    line.TurnEntry(0, -1);
    EXPECT_GT(line.At(0).version, replaced) << "a turn of the new picture is a new version";
    line.TurnEntry(0, 1);
    EXPECT_EQ(line.At(0).version, replaced);
}

// A turned picture goes into a package as its file decoded and turned once,
// with the entry's parameters: byte for byte what storing the turned picture
// as an edit gives, whether the cache keeps a turn of it or not. Turned back,
// a file the writer would keep is copied as it is again.
TEST_F(Turns, ATurnedPictureIsSavedAsItsDecodedFileTurnedOnce) {
    for (int i = 0; i < 4; ++i) AddPhoto();
    line.TurnEntry(0, 1);  // nothing kept: decoded for the save alone
    line.Cache().Get(*line.At(1).source);
    line.TurnEntry(1, 1);  // its unturned picture kept
    line.ReplacePicture(2, imaging::Turned(stored, 1));  // the turned picture as an edit
    line.TurnEntry(3, 1);
    line.TurnEntry(3, -1);
    line.Cache().Clear();
    line.Cache().Get(*line.At(1).source->Turned(-1));

    const PictureWriter write = TimelinePictureWriter(line);
    for (int n = 1; n <= 4; ++n) write(n, dir / ("out" + std::to_string(n) + ".jpg"));
    const std::string edit = Bytes(dir / "out3.jpg");
    ASSERT_FALSE(edit.empty());
    EXPECT_EQ(Bytes(dir / "out1.jpg"), edit);
    EXPECT_EQ(Bytes(dir / "out2.jpg"), edit);
    EXPECT_EQ(Bytes(dir / "out4.jpg"), Bytes(dir / "photo.jpg"));
    EXPECT_EQ(line.Cache().Peek(*line.At(0).source), nullptr) << "saving fills no cache";
}

}  // namespace
