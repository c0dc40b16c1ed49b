/*
 * Tests the play list of songs and how dropped files are classified. Add resets the selection to
 * the first song. Removing the selected song selects the next survivor, or the new last song, and
 * deletes its file only when that file lies under the work folder passed in. Remove All leaves
 * every file on disk. The file's extension decides its kind, whatever its case.
 */
#include "editor/document/playlist.h"

#include <gtest/gtest.h>

#include "editor/document/dropped_files.h"
#include "tests/common/temp_dir.h"

using namespace qv::document;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

TEST(PlayList, AddingSelectsTheFirstSongOfTheWholeList) {
    PlayList list;
    list.Add({"/a/1.mp3", "/a/2.mp3", "/a/3.wav"});
    // Index 2 is selected before the second Add, so the expected 0 shows that Add resets the
    // selection; the duplicate path counts twice, 3 + 2 = 5.
    list.Select(2);
    list.Add({"/b/4.mp3", "/b/4.mp3"});  // duplicates allowed
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(PlayListHeading(list.Count()), "Play List: 5 song(s)");
}

TEST(PlayList, RemovingDeletesOnlyTheWorkFoldersCopies) {
    TempDir dir;
    fs::create_directories(dir / "work/Songs");
    WriteFile(dir / "work/Songs/x.mp3", "");
    WriteFile(dir / "elsewhere.mp3", "");
    PlayList list;
    // The work-folder song is listed twice; index 2 is its second copy, so the first copy still
    // refers to the file once that file is deleted.
    list.Add({dir / "elsewhere.mp3", dir / "work/Songs/x.mp3", dir / "work/Songs/x.mp3"});
    list.Select(2);
    list.RemoveSelected(dir / "work");
    EXPECT_FALSE(fs::exists(dir / "work/Songs/x.mp3"));
    EXPECT_EQ(list.Selected(), 1);  // the new last song
    list.Select(0);
    // The folder, written here with a trailing slash, does not hold elsewhere.mp3, so only the
    // entry goes.
    list.RemoveSelected(dir / "work/");
    EXPECT_TRUE(fs::exists(dir / "elsewhere.mp3"));
    EXPECT_EQ(list.Selected(), 0);
    // The remaining entry's file was already deleted by the first removal, and removing it does
    // not fail.
    list.RemoveSelected(dir / "work");
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Selected(), -1);
    list.RemoveSelected(dir / "work");  // nothing left, nothing selected: no effect

    // The song is added before its file exists and then written, so Remove All has a real file
    // under the work folder to leave alone.
    list.Add({dir / "work/Songs/y.mp3"});
    WriteFile(dir / "work/Songs/y.mp3", "");
    list.RemoveAll();
    EXPECT_TRUE(fs::exists(dir / "work/Songs/y.mp3"));  // Remove All never deletes
}

TEST(DroppedFiles, ExtensionsDecideIgnoringCase) {
    EXPECT_EQ(ClassifyDroppedFile("/x/A.JPG"), DroppedKind::Picture);
    EXPECT_EQ(ClassifyDroppedFile("/x/b.Mp3"), DroppedKind::Sound);
    EXPECT_EQ(ClassifyDroppedFile("/x/c.txt"), DroppedKind::Other);
    EXPECT_EQ(ClassifyDroppedFile("/x/show.QV2"), DroppedKind::Project);
    // The dot in the folder name is not taken as an extension.
    EXPECT_EQ(ClassifyDroppedFile("/x.jpg/noext"), DroppedKind::Other);
    EXPECT_EQ(ClassifyDroppedFile("/x/scan.tiff"), DroppedKind::Picture);
    EXPECT_EQ(ClassifyDroppedFile("/x/song.wav"), DroppedKind::Sound);
    for (const char* phone :
         {"/x/IMG_0001.HEIC", "/x/a.heif", "/x/a.hif", "/x/a.avif", "/x/a.webp", "/x/a.jxl"})
        EXPECT_EQ(ClassifyDroppedFile(phone), DroppedKind::Picture) << phone;
}
