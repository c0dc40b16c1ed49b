// The real stub at the head of an exported program, with a small shell
// script standing in for the player.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "common/executable.h"
#include "tests/common/background_command.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// The "player": records where it runs, the folder it was given, whether its
// package is there and the folder's mode, then does what `tail` says.
std::string FakePlayer(const std::string& tail) {
    return "#!/bin/sh\n"
           "out=\"$QUORVANE_ROOT/../ran\"\n"
           "echo \"program $0\" >> \"$out\"\n"
           "echo \"folder $1\" >> \"$out\"\n"
           "echo \"mode $(stat -c %a \"$1\")\" >> \"$out\"\n"
           "echo \"holds $(ls -A \"$1\" | tr '\\n' ' ')\" >> \"$out\"\n"
           "cmp -s \"$1/QVP.qve\" \"$QUORVANE_ROOT/../package\" && echo same >> \"$out\"\n" +
           tail;
}

struct Export {
    TempDir dir;
    std::string package = std::string(70000, 'P') + "end of package";
    std::string root = dir / "root";

    explicit Export(const std::string& playerTail = "exit 7\n") {
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "bin");
        fs::copy_file(QV_STUB_PATH, dir / "bin/Unpacker.exe");
        WriteFile(dir / "bin/QuorvaneToExe.exe", FakePlayer(playerTail));
        WriteFile(dir / "package", package);
        WriteFile(dir / "QVP.qve", package);
        AssembleExecutable(dir / "bin", dir.Path(), dir / "show.exe");
    }

    // The shell command that runs the program with QUORVANE_ROOT and TMPDIR
    // below the test's folder.
    std::string Command(const std::string& program) const {
        return "QUORVANE_ROOT='" + root + "' TMPDIR='" + dir / "tmp" + "' '" + program + "' 2>>'" +
               dir / "stderr" + "'";
    }
    int Run(const std::string& program) const {
        const int status = std::system(Command(program).c_str());
        return WEXITSTATUS(status);
    }
    int Run() const { return Run(dir / "show.exe"); }
    std::string Ran() const { return ReadFile(dir / "ran"); }
    bool NothingLeft() const { return fs::is_empty(dir / "tmp") && fs::is_empty(root); }
};

}  // namespace

TEST(Stub, WritesThePackageAndThePlayerRunsItAndRemovesBoth) {
    Export e;
    const std::string before = ReadFile(e.dir / "show.exe");
    EXPECT_EQ(e.Run(), 7);  // the player's status is the program's
    const std::string ran = e.Ran();
    EXPECT_NE(ran.find("program " + e.dir / "tmp/quorvane-"), std::string::npos) << ran;
    EXPECT_NE(ran.find("folder " + e.root + "/Quorvane_Temp/\n"), std::string::npos) << ran;
    EXPECT_NE(ran.find("mode 700\n"), std::string::npos) << ran;
    EXPECT_NE(ran.find("same\n"), std::string::npos) << ran;
    EXPECT_TRUE(e.NothingLeft());
    EXPECT_EQ(ReadFile(e.dir / "show.exe"), before);  // the exported file is left as it was
}

TEST(Stub, ADamagedProgramSaysSoAndWritesNothing) {
    Export e;
    std::string bytes = ReadFile(e.dir / "show.exe");
    WriteFile(e.dir / "cut.exe", bytes.substr(0, bytes.size() - 10));
    fs::permissions(e.dir / "cut.exe", fs::perms::owner_all);
    EXPECT_EQ(e.Run(e.dir / "cut.exe"), 1);
    EXPECT_NE(ReadFile(e.dir / "stderr").find("damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists(e.root + "/Quorvane_Temp"));
    EXPECT_TRUE(fs::is_empty(e.dir / "tmp"));
}

// Whatever becomes of the player (it fails, is killed, cannot even start),
// the stub removes the package, the work folder and the player's copy.
TEST(Stub, RemovesWhatItCreatedWhateverThePlayersFate) {
    const struct {
        const char* tail;
        int status;
    } cases[] = {
        {"exit 1\n", 1},
        {"kill -9 $$\n", 128 + 9},
        {"", -1},  // replaced below by a player that cannot be started
    };
    for (const auto& c : cases) {
        Export e(c.tail);
        if (c.status < 0) {
            WriteFile(e.dir / "bin/QuorvaneToExe.exe", "not a program");
            WriteFile(e.dir / "QVP.qve", e.package);
            AssembleExecutable(e.dir / "bin", e.dir.Path(), e.dir / "show.exe");
        }
        EXPECT_EQ(e.Run(), c.status < 0 ? 127 : c.status) << c.tail;
        EXPECT_TRUE(e.NothingLeft()) << c.tail;
    }
}

// A player killed earlier left its pictures and songs: the next, unrelated
// show starts from an empty work folder, and the folder of a process that
// died is removed while one in use stays.
TEST(Stub, StartsFromAnEmptyWorkFolderAndRemovesFoldersOfDeadProcesses) {
    Export e;
    fs::create_directories(e.root + "/Quorvane_Temp/Images");
    fs::create_directories(e.root + "/Quorvane_Temp/Songs");
    WriteFile(e.root + "/Quorvane_Temp/Images/1_Image.jpg", "earlier show");
    WriteFile(e.root + "/Quorvane_Temp/Songs/old.mp3", "earlier song");
    WriteFile(e.root + "/Quorvane_Temp/CompSong.qvt", "earlier songs");
    fs::permissions(e.root, fs::perms::owner_all);
    for (const char* dead : {"Quorvane_Temp-999999", "TempSlideshow-999999", "qvtool-999999"}) {
        fs::create_directories(e.root + "/" + dead + "/Images");
        WriteFile(e.root + "/" + dead + "/Images/1_Image.jpg", "left");
        WriteFile(e.root + "/" + dead + ".lock", "");
    }
    fs::create_directories(e.root + "/TempSlideshow-1/Songs");
    const int live = ::open((e.root + "/TempSlideshow-1.lock").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    EXPECT_EQ(e.Run(), 7);
    EXPECT_NE(e.Ran().find("holds QVP.qve \n"), std::string::npos) << e.Ran();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(e.root))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"TempSlideshow-1", "TempSlideshow-1.lock"}));
    ::close(live);
}

// Two exported shows at once: each has a work folder of its own, and the
// first's package is still there when the second has started and ended.
TEST(Stub, TwoShowsAtOnceUseTwoWorkFolders) {
    Export e(
        "sleep 1\n"
        "test -f \"$1/QVP.qve\" && echo \"kept $1\" >> \"$out\"\n"
        "exit 0\n");
    const std::string both =
        e.Command(e.dir / "show.exe") + " & " + e.Command(e.dir / "show.exe") + " & wait";
    ASSERT_EQ(std::system(both.c_str()), 0);
    const std::string ran = e.Ran();
    std::vector<std::string> folders, kept;
    std::istringstream lines(ran);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("folder ", 0) == 0) folders.push_back(line.substr(7));
        if (line.rfind("kept ", 0) == 0) kept.push_back(line.substr(5));
    }
    ASSERT_EQ(folders.size(), 2u) << ran;
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(kept.size(), 2u) << ran;
    EXPECT_TRUE(e.NothingLeft());
}

// A stop signal to the exported program (a logout, a service stop,
// `timeout`) reaches the player, which ends its show; the stub then removes
// what it wrote and ends with the player's status.
TEST(Stub, PassesStopSignalsOnToThePlayer) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        Export e(
            "sleep 100 &\n"
            "trap 'kill $!; echo stopped >> \"$out\"; exit 5' TERM INT HUP\n"
            "echo waiting >> \"$out\"\n"
            "wait $!\n"
            "exit 0\n");
        test::BackgroundCommand show("exec env " + e.Command(e.dir / "show.exe"));
        ASSERT_TRUE(test::WaitUntil([&] { return e.Ran().find("waiting") != std::string::npos; }, 30))
            << sig;
        show.Signal(sig);
        EXPECT_EQ(show.WaitEnd(30), 5) << sig << e.Ran();
        EXPECT_NE(e.Ran().find("stopped\n"), std::string::npos) << sig << e.Ran();
        EXPECT_TRUE(e.NothingLeft()) << sig;
    }
}

// Killed outright (no clean-up at all), a show leaves its work folder, the
// lock file beside it and the player's copy. While its player still runs
// they are in use, and another show leaves them alone; once it has ended,
// the next show removes them.
TEST(Stub, TheNextShowRemovesWhatAKilledShowLeftButNothingStillHeld) {
    Export e(
        "if [ -e \"$QUORVANE_ROOT/../hold\" ]; then\n"
        "  echo $$ > \"$QUORVANE_ROOT/../player\"\n"
        "  exec sleep 100\n"
        "fi\n"
        "exit 7\n");
    WriteFile(e.dir / "hold", "");
    test::BackgroundCommand show("exec env " + e.Command(e.dir / "show.exe"));
    ASSERT_TRUE(test::WaitUntil([&] { return fs::exists(e.dir / "player"); }, 30));
    const pid_t player = std::stoi(ReadFile(e.dir / "player"));
    show.Signal(SIGKILL);
    EXPECT_EQ(show.WaitEnd(30), 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(e.root + "/Quorvane_Temp.lock"));
    fs::remove(e.dir / "hold");

    // The killed show's player runs on: what it uses stays.
    EXPECT_EQ(e.Run(), 7);
    EXPECT_TRUE(fs::exists(e.root + "/Quorvane_Temp/QVP.qve"));
    EXPECT_TRUE(fs::exists(e.root + "/Quorvane_Temp.lock"));
    EXPECT_FALSE(fs::is_empty(e.dir / "tmp"));

    // Ended, its locks are free (whether or not anyone reaps the process).
    ::kill(player, SIGKILL);
    for (const std::string& folder : {e.root, e.dir / "tmp"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".lock") continue;
            const int lock = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_TRUE(test::WaitUntil([&] { return ::flock(lock, LOCK_EX | LOCK_NB) == 0; }, 30));
            ::close(lock);
        }
    EXPECT_EQ(e.Run(), 7);
    EXPECT_TRUE(e.NothingLeft());
}
