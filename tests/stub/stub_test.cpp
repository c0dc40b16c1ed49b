// The real stub at the head of an exported program, with a small shell
// script standing in for the player.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "common/executable.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Runs a program with QUORVANE_ROOT and TMPDIR below `dir`; returns its exit
// status.
int RunProgram(const std::string& program, const TempDir& dir) {
    const std::string command = "QUORVANE_ROOT='" + dir / "root" + "' TMPDIR='" + dir / "tmp" +
                                "' '" + program + "' 2>'" + dir / "stderr" + "'";
    int status = std::system(command.c_str());
    return WEXITSTATUS(status);
}

struct Export {
    TempDir dir;
    std::string package = std::string(70000, 'P') + "end of package";
    Export() {
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "bin");
        fs::copy_file(QV_STUB_PATH, dir / "bin/Unpacker.exe");
        // The "player" records where it runs and what it found, then exits 7.
        WriteFile(
            dir / "bin/QuorvaneToExe.exe",
            "#!/bin/sh\n"
            "echo \"$0\" > \"$QUORVANE_ROOT/ran\"\n"
            "cmp -s \"$QUORVANE_ROOT/Quorvane_Temp/QVP.qve\" \"$QUORVANE_ROOT/../package\" && "
            "echo same >> \"$QUORVANE_ROOT/ran\"\n"
            "exit 7\n");
        WriteFile(dir / "package", package);
        WriteFile(dir / "QVP.qve", package);
        AssembleExecutable(dir / "bin", dir.Path(), dir / "show.exe");
    }
};

}  // namespace

TEST(Stub, WritesThePackageAndThePlayerAndRunsIt) {
    Export e;
    const std::string before = ReadFile(e.dir / "show.exe");
    EXPECT_EQ(RunProgram(e.dir / "show.exe", e.dir), 7);
    const std::string ran = ReadFile(e.dir / "root/ran");
    EXPECT_NE(ran.find("/quorvane-"), std::string::npos) << ran;  // a private folder of its own
    EXPECT_NE(ran.find("QuorvaneToExe.exe\nsame\n"), std::string::npos) << ran;
    EXPECT_EQ(ReadFile(e.dir / "root/Quorvane_Temp/QVP.qve"), e.package);
    EXPECT_EQ(fs::status(e.dir / "root/Quorvane_Temp").permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(ReadFile(e.dir / "show.exe"), before);  // the exported file is left as it was
}

TEST(Stub, ADamagedProgramSaysSoAndWritesNothing) {
    Export e;
    std::string bytes = ReadFile(e.dir / "show.exe");
    WriteFile(e.dir / "cut.exe", bytes.substr(0, bytes.size() - 10));
    fs::permissions(e.dir / "cut.exe", fs::perms::owner_all);
    EXPECT_EQ(RunProgram(e.dir / "cut.exe", e.dir), 1);
    EXPECT_NE(ReadFile(e.dir / "stderr").find("damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists(e.dir / "root/Quorvane_Temp"));
    EXPECT_TRUE(fs::is_empty(e.dir / "tmp"));
}
