// The clean-up script: what it says, and what it does when it runs.

#include "player/cleanup_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/host/fake_host.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using namespace qv::player;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Waits (up to 10 s) until the path is gone.
bool Disappears(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (!fs::exists(fs::symlink_status(path))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A player copy in a folder of its own, and a temporary folder, both with
// blanks and quotes in their names.
struct Layout {
    TempDir dir;
    std::string temp = dir / "temp folder $HOME `x`/";
    std::string folder = dir / "it's the player/";
    std::string program = folder + "QuorvaneToExe.exe";
    Layout() {
        fs::create_directories(temp);
        fs::create_directories(folder);
        WriteFile(program, "#!/bin/sh\n");
    }
};

}  // namespace

TEST(CleanupScript, Lines) {
    EXPECT_EQ(ShellQuote("/a b/c"), "'/a b/c'");
    EXPECT_EQ(ShellQuote("/it's"), "'/it'\\''s'");
    EXPECT_EQ(FolderOf("/x/y/QuorvaneToExe.exe"), "/x/y/");
    EXPECT_EQ(
        CleanupScriptLines("/p q/P", "/p q/", "/t/uisAB.sh"),
        (std::vector<std::string>{
            "#!/bin/sh",
            "tries=0",
            "while [ -e '/p q/P' ] && [ \"$tries\" -lt 30 ]; do rm -f -- '/p q/P' || sleep 1; "
            "tries=$((tries + 1)); done",
            "rmdir -- '/p q/'",
            "rm -f -- '/t/uisAB' '/t/uisAB.sh'",
        }));
}

TEST(CleanupScript, RemovesTheProgramItsFolderAndItself) {
    Layout l;
    const std::string script = WriteCleanupScript(l.temp, l.program);
    // "uisXXXXXX" and "uisXXXXXX.sh" side by side; the script is private.
    const auto names = Entries(l.temp);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 3), "uis");
    EXPECT_EQ(names[1], names[0] + ".sh");
    EXPECT_EQ(l.temp + names[1], script);
    EXPECT_EQ(fs::file_size(l.temp + names[0]), 0u);
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string text;
    for (const auto& line : CleanupScriptLines(l.program, l.folder, script)) text += line + "\n";
    EXPECT_EQ(ReadFile(script), text);

    StartCleanupScript(script);
    EXPECT_TRUE(Disappears(script));
    EXPECT_TRUE(Disappears(l.program));
    EXPECT_TRUE(Disappears(l.folder));
    // The unique file goes with the script: nothing is left per run.
    EXPECT_TRUE(Disappears(l.temp + names[0]));
    EXPECT_TRUE(Entries(l.temp).empty());
    EXPECT_TRUE(fs::exists(l.dir.Path()));
}

TEST(CleanupScript, AFolderThatIsNotEmptyStays) {
    Layout l;
    WriteFile(l.folder + "other", "kept");
    const std::string script = WriteCleanupScript(l.temp, l.program);
    StartCleanupScript(script);
    EXPECT_TRUE(Disappears(script));
    EXPECT_FALSE(fs::exists(l.program));
    EXPECT_EQ(ReadFile(l.folder + "other"), "kept");
}

TEST(CleanupScript, SelfRemovalAsksForConfirmationBeforeTheScriptStarts) {
    Layout l;
    const fs::path before = fs::current_path();
    host::FakeHost host;
    StartSelfRemoval(host, l.program, l.temp);
    // The process no longer holds the player's folder.
    EXPECT_EQ(fs::current_path().string() + "/", l.temp);
    fs::current_path(before);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Uninstalling program..."}));
    EXPECT_TRUE(Disappears(l.folder));

    // A temporary folder that cannot be entered: an error, no message, no script.
    Layout bad;
    host::FakeHost other;
    EXPECT_THROW(StartSelfRemoval(other, bad.program, bad.dir / "missing/"), std::runtime_error);
    EXPECT_TRUE(other.messages.empty());
    EXPECT_TRUE(fs::exists(bad.program));
}
