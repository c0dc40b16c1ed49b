// The real player program, run headless (SDL's dummy video and audio
// drivers) from a folder of its own, as the stub of an exported slideshow
// starts it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/package.h"
#include "platform/imaging/jpeg_writer.h"
#include "tests/common/background_command.h"
#include "tests/common/temp_dir.h"
#include "tests/common/xvfb_screen.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
namespace fs = std::filesystem;

namespace {

struct Installed {
    TempDir dir;
    std::string root = dir / "root";
    std::string work = dir / "root/Quorvane_Temp/";
    std::string tmp = dir / "tmp dir/";
    std::string folder = dir / "player folder/";
    std::string program = folder + "QuorvaneToExe.exe";

    Installed() {
        fs::create_directories(tmp);
        fs::create_directories(folder);
        fs::copy_file(QV_PLAYER_PATH, program);
        ::mkdir(root.c_str(), 0700);
        ::mkdir(work.c_str(), 0700);
    }

    // A package of `pictures` solid pictures with the shortest transition
    // and the view time given (the shortest by default).
    void Package(int pictures, int viewTime = 2) {
        PackageContent content;
        content.pictureCount = pictures;
        content.writePicture = [](int n, const std::string& path) {
            imaging::Picture picture(40, 30);
            picture.Fill(static_cast<uint8_t>(60 * n), 40, 200);
            imaging::WriteJpeg(picture, imaging::EncoderParams{}, path);
        };
        content.effectLines = {"1. Cross Fade", "2. Wipe"};
        content.preferences.viewTime = viewTime;
        content.preferences.duration = 250;
        WritePackage(content, dir / "editor", work + "QVP.qve");
    }

    // The shell command that runs the player (with `exec`, so that its
    // process is the player's).
    std::string Command(const std::string& videoDriver = "dummy", const std::string& argument = "",
                        const std::string& display = "") const {
        return "cd / && exec env QUORVANE_ROOT='" + root + "' TMPDIR='" + tmp +
               "' SDL_VIDEODRIVER=" + videoDriver + " SDL_AUDIODRIVER=dummy" +
               (display.empty() ? "" : " DISPLAY=" + display) + " '" + program + "' " +
               (argument.empty() ? "" : "'" + argument + "'") + " 2>'" + dir / "stderr" +
               "' </dev/null";
    }

    // Runs the player; returns its exit status and how long it ran.
    int Run(double& seconds, const std::string& videoDriver = "dummy",
            const std::string& argument = "") {
        const std::string command = Command(videoDriver, argument);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Errors() const { return ReadFile(dir / "stderr"); }

    bool Disappears(const std::string& path) const {
        for (int i = 0; i < 1000 && fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !fs::exists(path);
    }

    // True once the show runs: its pictures are unpacked and their
    // container is gone.
    bool Showing() const {
        return fs::exists(work + "Images/1_Image.jpg") && !fs::exists(work + "CompImage.qvt") &&
               fs::exists(work + "Preferences.txt");
    }

    // True once the clean-up script stands written (just before the exit
    // message).
    bool ScriptWritten() const {
        for (const std::string& name : TempEntries())
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".sh") == 0) return true;
        return false;
    }

    std::vector<std::string> TempEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp))
            names.push_back(e.path().filename().string());
        return names;
    }
};

}  // namespace

TEST(PlayerProgram, PlaysTwoPicturesThenLeavesNothingBehind) {
    Installed p;
    p.Package(2);
    double seconds = 0;
    EXPECT_EQ(p.Run(seconds), 0) << p.Errors();
    // Two transitions of 0.25 s and two view times of 2 s have passed.
    EXPECT_GE(seconds, 4.5);
    EXPECT_FALSE(fs::exists(p.work));
    EXPECT_EQ(p.Errors(), "Uninstalling program...\n");
    EXPECT_TRUE(p.Disappears(p.program));
    EXPECT_TRUE(p.Disappears(p.folder));
    // The clean-up leaves nothing behind, not even its unique empty file,
    // and the work folder's lock goes too.
    for (int i = 0; i < 1000 && !p.TempEntries().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(p.TempEntries().empty());
    EXPECT_TRUE(fs::is_empty(p.root));
}

TEST(PlayerProgram, WithoutAPackageReportsTheErrorAndStillCleansUp) {
    Installed p;
    // A package beside the program is not the one it looks for.
    fs::copy_file(fs::path(QV_PLAYER_PATH), p.folder + "QVP.qve");
    double seconds = 0;
    EXPECT_EQ(p.Run(seconds), 1) << p.Errors();  // it did not play: a failure
    const std::string errors = p.Errors();
    EXPECT_NE(errors.find("cannot be played"), std::string::npos) << errors;
    EXPECT_NE(errors.find(p.work + "QVP.qve"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Uninstalling program..."), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(p.work));
    EXPECT_TRUE(p.Disappears(p.program));
    // The folder still holds the stray package, so it stays.
    EXPECT_TRUE(fs::exists(p.folder + "QVP.qve"));
}

TEST(PlayerProgram, WithoutVideoReportsItAndStillCleansUp) {
    Installed p;
    p.Package(2);
    double seconds = 0;
    EXPECT_EQ(p.Run(seconds, "no-such-driver"), 1) << p.Errors();
    const std::string errors = p.Errors();
    EXPECT_NE(errors.find("cannot be shown"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Uninstalling program..."), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(p.work));
    EXPECT_TRUE(p.Disappears(p.folder));
}

// The stub names the work folder on the command line; a folder that is not
// a player work folder below the root is refused, never played or deleted.
TEST(PlayerProgram, AFolderOutsideTheRootIsNeitherUsedNorDeleted) {
    Installed p;
    const std::string mine = p.dir / "documents";
    fs::create_directories(mine);
    test::WriteFile(mine + "/QVP.qve", "mine");
    double seconds = 0;
    EXPECT_EQ(p.Run(seconds, "dummy", mine), 1) << p.Errors();
    EXPECT_NE(p.Errors().find("is not a player work folder"), std::string::npos) << p.Errors();
    EXPECT_EQ(ReadFile(mine + "/QVP.qve"), "mine");
}

// A logout, a service stop or `timeout` ends a show at once through the
// closing steps (work folder deleted, clean-up script started) and without
// the exit message, whichever of the three stop signals it sends.
TEST(PlayerProgram, StopSignalsEndTheShowThroughTheClosingSteps) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        Installed p;
        p.Package(2, /*viewTime*/ 100);
        test::BackgroundCommand player(p.Command());
        ASSERT_TRUE(test::WaitUntil([&] { return p.Showing(); }, 30)) << sig;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        player.Signal(sig);
        // The show had 200 s to go.
        EXPECT_EQ(player.WaitEnd(30), 128 + sig) << sig << p.Errors();
        EXPECT_FALSE(fs::exists(p.work)) << sig;
        EXPECT_EQ(p.Errors().find("Uninstalling program..."), std::string::npos) << p.Errors();
        EXPECT_TRUE(p.Disappears(p.program)) << sig;
        EXPECT_TRUE(p.Disappears(p.folder)) << sig;
    }
}

// On a screen the exit message waits for the user; a stop signal ends that
// wait too, and the clean-up script still runs.
TEST(PlayerProgram, AStopSignalEndsTheWaitForTheExitMessage) {
    test::XvfbScreen screen(640, 480);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    Installed p;
    p.Package(1);
    test::BackgroundCommand player(p.Command("x11", "", screen.Display()));
    ASSERT_TRUE(test::WaitUntil([&] { return p.ScriptWritten(); }, 60)) << p.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(player.WaitEnd(0), -1) << "the exit message did not wait: " << p.Errors();
    EXPECT_FALSE(fs::exists(p.work));
    EXPECT_TRUE(fs::exists(p.program));  // the script starts after the message

    player.Signal(SIGTERM);
    EXPECT_EQ(player.WaitEnd(30), 128 + SIGTERM) << p.Errors();
    EXPECT_TRUE(p.Disappears(p.program));
    EXPECT_TRUE(p.Disappears(p.folder));
}
