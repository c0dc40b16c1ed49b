// Work folders under attack: a root another user could swap, folders held
// by other processes, folders swapped for links, leftovers of killed ones.

#include "common/work_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/folder_claim.h"
#include "tests/common/child_process.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::InChild;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534;  // plays the second user
constexpr uid_t kThirdUser = 12345;

void Own(const std::string& path, uid_t uid, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), uid, uid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// An empty file the second user can write its error message to.
void MessageFile(const std::string& path) {
    WriteFile(path, "");
    Own(path, kOtherUser, 0600);
}

}  // namespace

// The second user's root, in each of the places a first user could reach:
// only the safe ones are used, the others are refused with a message naming
// the folder.
TEST(WorkFolders, ARootOtherUsersCouldSwapIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play a second user with setuid";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    struct Case {
        const char* name;
        uid_t parentOwner;
        mode_t parentMode;
        mode_t rootMode;  // 0: the root does not exist yet
        bool accepted;
    };
    const Case cases[] = {
        {"own private parent", kOtherUser, 0755, 0, true},
        {"sticky parent of the system (/tmp)", 0, 01777, 0, true},
        {"existing private root", kOtherUser, 0755, 0700, true},
        {"own parent everyone can write", kOtherUser, 0777, 0, false},
        {"own root everyone can write", kOtherUser, 0755, 0777, false},
        {"sticky parent of a third user", kThirdUser, 01777, 0, false},
        {"parent of a third user", kThirdUser, 0755, 0700, false},
    };
    for (const Case& c : cases) {
        const std::string parent = dir / c.name;
        const std::string root = parent + "/root";
        fs::create_directories(parent);
        if (c.rootMode) {
            fs::create_directories(root);
            Own(root, kOtherUser, c.rootMode);
        }
        Own(parent, c.parentOwner, c.parentMode);
        MessageFile(dir / "message");
        const int status = InChild([&] {
            if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return 3;
            ::setenv("QUORVANE_ROOT", root.c_str(), 1);
            try {
                ClaimWorkFolder(kPlayerWorkName, true).Create();
                return 0;
            } catch (const std::exception& e) {
                WriteFile(dir / "message", e.what());
                return 1;
            }
        });
        EXPECT_EQ(status, c.accepted ? 0 : 1) << c.name << ": " << ReadFile(dir / "message");
        if (!c.accepted) {
            const std::string why = ReadFile(dir / "message");
            EXPECT_NE(why.find(c.rootMode == 0777 ? root : parent), std::string::npos) << why;
        }
    }
}

// A read-only root says which folder and why.
TEST(WorkFolders, ARootThatCannotBeWrittenIsNamedWithTheReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "root ignores permissions; needs a second user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string root = dir / "root";
    fs::create_directories(root);
    Own(root, kOtherUser, 0500);
    MessageFile(dir / "message");
    const int status = InChild([&] {
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return 3;
        ::setenv("QUORVANE_ROOT", root.c_str(), 1);
        try {
            ClaimWorkFolder(kToolWorkName, false);
            return 0;
        } catch (const std::exception& e) {
            WriteFile(dir / "message", e.what());
            return 1;
        }
    });
    EXPECT_EQ(status, 1);
    const std::string message = ReadFile(dir / "message");
    EXPECT_NE(message.find(root + "/"), std::string::npos) << message;
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
}

// Without QUORVANE_ROOT the root is the user's cache folder; a home folder
// that does not exist is never created (nor the chain of folders above it):
// the temporary folder stands in.
TEST(WorkFolders, TheDefaultRootNeverCreatesAMissingHomeFolder) {
    TempDir dir;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    const std::string user = std::to_string(::geteuid());
    struct Case {
        const char* home;
        const char* cache;   // XDG_CACHE_HOME, "" when unset
        const char* tmpdir;  // TMPDIR, "" when unset
        std::string root;
    };
    const Case cases[] = {
        {"home", "", "tmp", dir / "home/.cache/quorvane/"},
        {"home/", "", "tmp", dir / "home/.cache/quorvane/"},
        {"gone/home", "", "tmp", dir / ("tmp/quorvane-" + user + "/")},
        {"gone/home", "cache", "tmp", dir / "cache/quorvane/"},
        {"", "", "tmp", dir / ("tmp/quorvane-" + user + "/")},
    };
    for (const Case& c : cases) {
        const int status = InChild([&] {
            ::unsetenv("QUORVANE_ROOT");
            ::unsetenv("XDG_CACHE_HOME");
            ::unsetenv("TMPDIR");
            ::setenv("HOME", *c.home ? (dir / c.home).c_str() : "", 1);
            if (*c.cache) ::setenv("XDG_CACHE_HOME", (dir / c.cache).c_str(), 1);
            if (*c.tmpdir) ::setenv("TMPDIR", (dir / c.tmpdir).c_str(), 1);
            return WorkRoot() == c.root ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << "HOME=" << c.home << " TMPDIR=" << c.tmpdir;
        EXPECT_FALSE(fs::exists(dir / "gone")) << "HOME=" << c.home;
    }
}

TEST(WorkFolders, EachHolderHasItsOwnFolderAndTheLockFileGoesWithIt) {
    TempDir dir;
    const std::string root = dir / "root";
    ::setenv("QUORVANE_ROOT", root.c_str(), 1);
    {
        FolderClaim first = ClaimWorkFolder(kPlayerWorkName, true);
        FolderClaim second = ClaimWorkFolder(kPlayerWorkName, true);
        EXPECT_EQ(first.Folder(), root + "/Quorvane_Temp/");
        EXPECT_EQ(second.Folder(), root + "/Quorvane_Temp-" + std::to_string(::getpid()) + "/");
        second.Create();
        WriteFile(second.Folder() + "QVP.qve", "package");
        // A folder in use is not a leftover.
        RemoveStaleFolders(root, kPlayerWorkName);
        EXPECT_EQ(ReadFile(second.Folder() + "QVP.qve"), "package");
        second.DeleteFolder();
    }
    EXPECT_TRUE(fs::is_empty(root));
    ::unsetenv("QUORVANE_ROOT");
}

// What a killed player leaves, its shared folder as well as a folder of its
// own, goes at the next start of any of the programs; a folder whose holder
// still runs stays, and a player started alone takes the shared folder over
// with the package it finds there.
TEST(WorkFolders, FoldersOfKilledHoldersGoAtTheNextClaim) {
    TempDir dir;
    const std::string root = dir / "root";
    ::setenv("QUORVANE_ROOT", root.c_str(), 1);
    FolderClaim editor = ClaimWorkFolder(kEditorWorkName, true);
    editor.Create();
    WriteFile(editor.Folder() + "Transitions.txt", "in use");
    const auto killedPlayer = [] {
        return InChild([] {
            FolderClaim shared = ClaimWorkFolder(kPlayerWorkName, true);
            FolderClaim own = ClaimWorkFolder(kPlayerWorkName, true);
            EnsurePackageFolders(shared.Folder());
            WriteFile(shared.Folder() + "QVP.qve", "package");
            own.Create();
            WriteFile(own.Folder() + "QVP.qve", "package");
            ::_exit(0);  // killed: no destructor releases anything
            return 1;
        });
    };
    ASSERT_EQ(killedPlayer(), 0);
    ASSERT_TRUE(fs::exists(root + "/Quorvane_Temp/QVP.qve"));
    ASSERT_TRUE(fs::exists(root + "/Quorvane_Temp.lock"));
    {
        FolderClaim tool = ClaimWorkFolder(kToolWorkName, false);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        const std::string mine = "qvtool-" + std::to_string(::getpid()) + ".lock";
        EXPECT_EQ(left, (std::vector<std::string>{"TempSlideshow", "TempSlideshow.lock", mine}));
        EXPECT_EQ(ReadFile(editor.Folder() + "Transitions.txt"), "in use");
    }
    ASSERT_EQ(killedPlayer(), 0);
    FolderClaim player = ClaimWorkFolder(kPlayerWorkName, true);
    EXPECT_EQ(player.Folder(), root + "/Quorvane_Temp/");
    EXPECT_EQ(ReadFile(player.Folder() + "QVP.qve"), "package");
    for (const auto& e : fs::directory_iterator(root))  // the killed one's own folder went
        EXPECT_FALSE(e.path().filename().string().starts_with("Quorvane_Temp-")) << e.path();
    ::unsetenv("QUORVANE_ROOT");
}

// Deleting through a folder held open: swapping the folder (or a folder
// above it) for a link afterwards redirects nothing.
TEST(HeldFolder, ASwapForALinkAfterTheCheckDeletesNothingElsewhere) {
    TempDir dir;
    const std::string victim = dir / "documents";
    fs::create_directories(victim + "/sub");
    WriteFile(victim + "/sub/letter", "mine");
    for (const char* swapped : {"root/work", "root"}) {
        fs::create_directories(dir / "root/work/Images");
        WriteFile(dir / "root/work/Images/1_Image.jpg", "x");
        HeldFolder held(dir / "root/work");
        fs::rename(dir / swapped, dir / "moved");
        fs::create_directory_symlink(victim, dir / swapped);
        held.Delete();
        EXPECT_EQ(ReadFile(victim + "/sub/letter"), "mine") << swapped;
        fs::remove(dir / swapped);
        fs::remove_all(dir / "moved");
    }
    // By path, a folder that is a link is the link alone.
    fs::create_directory_symlink(victim, dir / "link");
    DeleteFolderTree(dir / "link/", {});
    EXPECT_FALSE(fs::exists(dir / "link"));
    EXPECT_EQ(ReadFile(victim + "/sub/letter"), "mine");
    EXPECT_THROW(HeldFolder(victim + "/sub/letter"), std::runtime_error);
}
