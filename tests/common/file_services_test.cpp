/*
 * Checks the file helpers. DeleteFolderTree must remove a tree with read-only files without
 * following a symbolic link out of it, and must report a file that stays through its message hook.
 * CountFiles and ListFolderFiles must match names case-insensitively and skip folders.
 * ShellCopyFile must replace a target, and the work-folder paths must follow QUORVANE_ROOT. Each
 * test works inside its own TempDir.
 */
#include "common/file_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/work_folders.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

TEST(DeleteFolderTree, DeletesReadOnlyFilesAndNestedFoldersButNeverFollowsLinks) {
    TempDir dir;
    const std::string tree = dir / "tree";
    fs::create_directories(tree + "/sub/deeper");
    WriteFile(tree + "/ro.txt", "x");
    chmod((tree + "/ro.txt").c_str(), 0444);
    WriteFile(tree + "/sub/deeper/f", "y");
    fs::create_directories(dir / "elsewhere");
    WriteFile(dir / "elsewhere/keep", "user data");
    // The link inside the tree points at user data outside it, which must still be there after the
    // delete.
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (tree + "/link").c_str()), 0);

    std::vector<std::string> messages;
    // The second hook, which the next test uses to decide for each file whether deletion succeeds,
    // is left empty here.
    EXPECT_TRUE(DeleteFolderTree(tree, {[&](const std::string& m) { messages.push_back(m); }, {}}));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadFile(dir / "elsewhere/keep"), "user data");
}

TEST(DeleteFolderTree, AFileThatStaysIsReportedAndItsFolderRemains) {
    TempDir dir;
    const std::string tree = dir / "tree";
    fs::create_directories(tree + "/sub");
    WriteFile(tree + "/sub/busy", "x");
    WriteFile(tree + "/free", "y");
    std::vector<std::string> messages;
    DeleteFolderHooks hooks{[&](const std::string& m) { messages.push_back(m); },
                            [](const std::string& path) {
                                // Every file ending in "busy" pretends to stay, and all other
                                // paths are really unlinked.
                                return path.ends_with("busy") ? false : unlink(path.c_str()) == 0;
                            }};
    // The result is true even though one file and its folder remain; the failure shows only as the
    // message.
    EXPECT_TRUE(DeleteFolderTree(tree, hooks));
    EXPECT_EQ(messages, std::vector<std::string>{"Could NOT delete " + tree + "/sub/busy"});
    EXPECT_TRUE(fs::exists(tree + "/sub/busy"));
    EXPECT_FALSE(fs::exists(tree + "/free"));
    // A missing folder also gives true and adds no message.
    EXPECT_TRUE(DeleteFolderTree(dir / "missing", hooks));  // silent
    EXPECT_EQ(messages.size(), 1u);
}

TEST(FolderListing, CountsAndListsFilesOnlyCaseInsensitivelyInNameOrder) {
    TempDir dir;
    for (const char* name : {"b.JPG", "a.jpg", "C.jpg", "notes.txt", "_x.jpg"})
        WriteFile(dir / name, "");
    fs::create_directories(dir / "folder.jpg");
    // Four names match, whatever their case: _x.jpg, a.jpg, b.JPG and C.jpg; the folder named
    // folder.jpg and notes.txt do not count.
    EXPECT_EQ(CountFiles(dir / "*.jpg"), 4);
    EXPECT_EQ(CountFiles(dir / "*.png"), 0);
    EXPECT_EQ(CountFiles(dir / "missing/*.jpg"), 0);

    std::vector<std::string> list{"kept"};
    // The listing is added after what the vector already holds, so "kept" stays first, and folders
    // are not listed.
    ListFolderFiles(dir.Path(), list);
    // Letters compare as lower case, other bytes as they are: "_" (0x5F) before "a" (0x61).
    EXPECT_EQ(list, (std::vector<std::string>{"kept", dir / "_x.jpg", dir / "a.jpg", dir / "b.JPG",
                                              dir / "C.jpg", dir / "notes.txt"}));
}

TEST(ShellCopyFile, ReplacesTheTargetAndLeavesAFileCopiedOntoItselfIntact) {
    TempDir dir;
    WriteFile(dir / "src", "new content");
    WriteFile(dir / "dst", "old");
    EXPECT_TRUE(ShellCopyFile(dir / "src", dir / "dst"));
    EXPECT_EQ(ReadFile(dir / "dst"), "new content");
    // A differently spelled path to the same file must not empty it.
    EXPECT_TRUE(ShellCopyFile(dir / "src", dir.Path() + "./src"));
    EXPECT_EQ(ReadFile(dir / "src"), "new content");
    EXPECT_FALSE(ShellCopyFile(dir / "missing", dir / "dst"));
    // When the target folder does not exist the copy fails, and the earlier dst keeps its content.
    EXPECT_FALSE(ShellCopyFile(dir / "src", dir / "no/such/folder/dst"));
    EXPECT_EQ(ReadFile(dir / "dst"), "new content");
}

TEST(WorkFolders, RootComesFromTheEnvironmentAndLinksAreRefused) {
    TempDir dir;
    setenv("QUORVANE_ROOT", (dir / "root").c_str(), 1);
    EXPECT_EQ(EditorWorkFolder(), dir / "root/TempSlideshow/");
    EXPECT_EQ(PlayerWorkFolder(), dir / "root/Quorvane_Temp/");
    struct stat st {};
    ASSERT_EQ(stat((dir / "root").c_str(), &st), 0);
    // The root is created with only the owner's read, write and search bits set.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::create_directories(dir / "target");
    // TempSlideshow is made a link, and preparing it is then expected to throw.
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "root/TempSlideshow").c_str()), 0);
    EXPECT_THROW(EnsurePackageFolders(EditorWorkFolder()), std::runtime_error);
    setenv("QUORVANE_ROOT", (dir / "target").c_str(), 1);
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "linkroot").c_str()), 0);
    setenv("QUORVANE_ROOT", (dir / "linkroot").c_str(), 1);
    EXPECT_THROW(WorkRoot(), std::runtime_error);
    // The variable is removed so later tests in the same process do not see this root.
    unsetenv("QUORVANE_ROOT");
}
