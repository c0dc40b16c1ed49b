#include "common/package.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/abandoned_files.h"
#include "common/container.h"
#include "common/file_handle.h"
#include "common/safe_write.h"
#include "common/text_members.h"
#include "tests/common/child_process.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Stands in for the JPEG encoder: picture n becomes a small file naming n.
PictureWriter FakePictures() {
    return [](int n, const std::string& path) {
        WriteFile(path, "JPEG picture " + std::to_string(n));
    };
}

Lines Names(const std::vector<ContainerEntry>& entries) {
    Lines names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

}  // namespace

TEST(Package, ThreePicturesWithoutSongsGiveThreeMembers) {
    TempDir dir;
    PackageContent content{3, FakePictures(), {}, {"1. Cross Fade"}, {}};
    std::vector<int> positions;
    WritePackage(content, dir / "work", dir / "show.qv2",
                 [&](int position, const std::string&) { positions.push_back(position); });
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Names(ListContainer(dir / "show.qv2")),
              (Lines{"CompImage.qvt", "Transitions.txt", "Preferences.txt"}));
    EXPECT_FALSE(fs::exists(dir / "work/CompImage.qvt"));
    EXPECT_EQ(ReadFile(dir / "work/Preferences.txt"), "2\r\n1000\r\n0\r\n0\r\n0\r\n20\r\n");
}

TEST(Package, RoundTripRestoresPicturesEffectsPreferencesAndSongsInListingOrder) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    WriteFile(dir / "a/zeta.mp3", "zeta");
    WriteFile(dir / "a/same.wav", "first");
    WriteFile(dir / "b/same.wav", "second");
    WriteFile(dir / "b/Alpha.mp3", "alpha");
    PackageContent content{
        4,
        FakePictures(),
        {dir / "a/zeta.mp3", dir / "a/same.wav", dir / "b/same.wav", dir / "b/Alpha.mp3"},
        {"3. Fade In", "7. Wipe Right to Left", "12. Wipe Bottom to Top 2"},
        {17, 4000, 0x00FF8040, true, false, 120}};
    WritePackage(content, dir / "save-work", dir / "show.qv2");

    SlideshowPackage read = ReadPackage(dir / "show.qv2", dir / "load-work/");
    ASSERT_EQ(read.pictures.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(read.pictures[n - 1],
                  dir / ("load-work/Images/" + std::to_string(n) + "_Image.jpg"));
        EXPECT_EQ(ReadFile(read.pictures[n - 1]), "JPEG picture " + std::to_string(n));
    }
    // Same-named songs collapse into one (the later copy); order is the folder listing's.
    EXPECT_EQ(read.songs,
              (Lines{dir / "load-work/Songs/Alpha.mp3", dir / "load-work/Songs/same.wav",
                     dir / "load-work/Songs/zeta.mp3"}));
    EXPECT_EQ(ReadFile(read.songs[1]), "second");
    EXPECT_EQ(read.effectLines, content.effectLines);
    EXPECT_EQ(read.preferences, content.preferences);
    EXPECT_FALSE(fs::exists(dir / "load-work/CompImage.qvt"));
    EXPECT_FALSE(fs::exists(dir / "load-work/CompSong.qvt"));
}

TEST(Package, SavingAgainEmptiesImagesAndSongsAlreadyInPlaceAreNotCopied) {
    TempDir dir;
    WriteFile(dir / "s.mp3", "song");
    WritePackage({5, FakePictures(), {dir / "s.mp3"}, {}, {}}, dir / "w", dir / "one.qv2");
    // The second save lists the copy inside Songs/ itself, as after a load.
    WritePackage({2, FakePictures(), {dir / "w/Songs/s.mp3"}, {}, {}}, dir / "w", dir / "two.qv2");
    SlideshowPackage read = ReadPackage(dir / "two.qv2", dir / "r");
    EXPECT_EQ(read.pictures.size(), 2u);
    ASSERT_EQ(read.songs.size(), 1u);
    EXPECT_EQ(ReadFile(read.songs[0]), "song");
}

TEST(Package, MissingMembersAndGapsInThePictureNumbers) {
    TempDir dir;
    fs::create_directories(dir / "m");
    WriteFile(dir / "m/Transitions.txt", "5. Wipe Left to Right\r\n");
    WriteFile(dir / "m/Preferences.txt", "2\r\n1000\r\n0\r\n0\r\n0\r\n");  // five lines
    for (const char* n : {"1_Image.jpg", "2_Image.jpg", "4_Image.jpg"})
        WriteFile(dir / ("m/" + std::string(n)), n);
    PackFiles({dir / "m/1_Image.jpg", dir / "m/2_Image.jpg", dir / "m/4_Image.jpg"},
              dir / "m/CompImage.qvt");

    // Pictures 1, 2 and 4: three .jpg files, so only 1 and 2 are found.
    PackFiles({dir / "m/CompImage.qvt", dir / "m/Transitions.txt"}, dir / "gap.qv2");
    UnpackPackage(dir / "gap.qv2", dir / "w1");
    EXPECT_EQ(UnpackPackagePictures(dir / "w1").size(), 2u);
    EXPECT_TRUE(UnpackPackageSongs(dir / "w1").empty());
    EXPECT_EQ(ReadEffectLines(dir / "w1"), Lines{"5. Wipe Left to Right"});
    EXPECT_THROW(ReadPreferences(dir / "w1"), std::runtime_error);  // no Preferences.txt

    PackFiles({dir / "m/CompImage.qvt", dir / "m/Transitions.txt", dir / "m/Preferences.txt"},
              dir / "short.qv2");
    EXPECT_THROW(ReadPackage(dir / "short.qv2", dir / "w2"), std::runtime_error);  // five lines

    PackFiles({dir / "m/Transitions.txt"}, dir / "noimages.qv2");
    EXPECT_THROW(ReadPackage(dir / "noimages.qv2", dir / "w3"), std::runtime_error);
}

// A song that cannot be copied (the disk fills up) names the song's copy and
// the system's reason, and no partial package stays behind.
TEST(Package, AFailedSongCopyNamesTheFileAndTheReason) {
    TempDir dir;
    WriteFile(dir / "song.wav", std::string(300000, 's'));
    PackageContent content;
    content.pictureCount = 1;
    content.writePicture = FakePictures();
    content.songs = {dir / "song.wav"};
    const int status = qv::test::InChild([&] {
        qv::test::LimitFileSize(100000);
        try {
            WritePackage(content, dir / "work", dir / "show.qv2");
            return 0;
        } catch (const std::exception& e) {
            WriteFile(dir / "message", e.what());
            return 1;
        }
    });
    EXPECT_EQ(status, 1);
    const std::string message = ReadFile(dir / "message");
    EXPECT_NE(message.find(dir / "work/Songs/song.wav"), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir / "show.qv2"));
}

// A write that fails leaves no partial package. A partial file whose writer
// is gone (its lock is free) goes at the next write beside it, whatever its
// target; one whose writer still holds its lock stays, and so does a file
// just made (its writer may not have locked it yet) or of another naming.
TEST(Package, NoPartialFilesStayBehind) {
    TempDir dir;
    fs::create_directories(dir / "work");
    EXPECT_THROW(PackFiles({dir / "missing"}, dir / "QVP.qve"), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "QVP.qve"));

    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    const std::pair<const char*, bool> files[] = {
        {"show.qv2.part-999999999-abcdef", false},  // killed writer
        {"other.qv2.part-1-Xy12Z9", false},         // killed writer of another target
        {"show.qv2.part-2-locked", true},           // live writer
        {"notes.part", true},                       // not ours
        {"show.qv2.part-x-abcdef", true},           // not ours
    };
    for (const auto& [name, stays] : files) {
        WriteFile(dir / name, "partial");
        fs::last_write_time(dir / name, old);
    }
    WriteFile(dir / "show.qv2.part-3-justmd", "just made, not locked yet");
    const FileHandle live = FileHandle::OpenRead(dir / "show.qv2.part-2-locked");
    LockWhileWriting(live, dir / "show.qv2.part-2-locked");

    WriteFileSafely(dir / "show.qv2", [](const std::string& path) { WriteFile(path, "saved"); });
    EXPECT_EQ(ReadFile(dir / "show.qv2"), "saved");
    for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(dir / name), stays) << name;
    EXPECT_TRUE(fs::exists(dir / "show.qv2.part-3-justmd"));
}

// While it writes, the writer holds its partial file's lock: a second writer
// beside it leaves that file alone, however old it looks.
TEST(Package, APartialFileIsLockedWhileWritten) {
    TempDir dir;
    WriteFileSafely(dir / "show.qv2", [&](const std::string& partial) {
        fs::last_write_time(partial, fs::file_time_type::clock::now() - std::chrono::minutes(1));
        WriteFileSafely(dir / "other.qv2", [](const std::string& p) { WriteFile(p, "other"); });
        EXPECT_TRUE(fs::exists(partial));
        WriteFile(partial, "saved");
    });
    EXPECT_EQ(ReadFile(dir / "show.qv2"), "saved");
    EXPECT_EQ(ReadFile(dir / "other.qv2"), "other");
}

// Pictures are packed while the later ones are still being made: the
// package is byte for byte what packing the finished pictures gives, and a
// picture that cannot be made fails the save with its own error and leaves
// no container behind.
TEST(Package, PicturesPackedAsTheyComeGiveTheSameBytes) {
    TempDir dir;
    // Pictures of different sizes, slow enough that packing catches up.
    const PictureWriter slow = [](int n, const std::string& path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(n % 3 == 0 ? 30 : 1));
        std::string bytes;
        for (int i = 0; i < 20000 * n; ++i) bytes += static_cast<char>((i * 7 + n) % 251);
        WriteFile(path, bytes);
    };
    PackageContent content{6, slow, {}, {"1. Cross Fade"}, {}};
    WritePackage(content, dir / "work", dir / "show.qv2");

    std::vector<std::string> pictures;
    for (int n = 1; n <= 6; ++n) pictures.push_back(dir / ("work/Images/" + PictureFileName(n)));
    PackFiles(pictures, dir / "CompImage.qvt");
    PackFiles({dir / "CompImage.qvt", dir / "work/Transitions.txt", dir / "work/Preferences.txt"},
              dir / "reference.qv2");
    EXPECT_EQ(ReadFile(dir / "show.qv2"), ReadFile(dir / "reference.qv2"));

    content.writePicture = [&](int n, const std::string& path) {
        if (n == 4) throw std::runtime_error("picture 4 cannot be read");
        slow(n, path);
    };
    try {
        WritePackage(content, dir / "work", dir / "again.qv2");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "picture 4 cannot be read");
    }
    EXPECT_FALSE(fs::exists(dir / "again.qv2"));
    EXPECT_FALSE(fs::exists(dir / "work/CompImage.qvt"));
}
