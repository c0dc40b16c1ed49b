/*
 * Checks that AssembleExecutable joins a stub, a length-prefixed package and a length-prefixed
 * player into one output file, and that LocatePayload finds the package and player again from the
 * stub's length alone. Each missing piece is tried in turn, then truncated, overlong and oversized
 * payloads, and ElfImageLength is compared with the test binary itself. A final test checks that a
 * previous output survives a failed export. U32 builds the expected four-byte length fields, and
 * the disk-full case runs inside qv::test::InChild, whose returned status carries the lambda's 0
 * or 1.
 */
#include "common/executable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/paths.h"
#include "tests/common/child_process.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::U32;
using qv::test::WriteFile;

namespace {

// Byte i is seed + 7*i wrapped to a char, so neighbouring bytes differ and a misplaced piece
// changes the output; for example, Bytes(3, 'a') is "aho".
std::string Bytes(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
    return s;
}

}  // namespace

TEST(Executable, LayoutIsStubSizedPackageSizedPlayerForAnyStubLength) {
    // A stub of 1 byte and one of 3000 bytes check the offsets for sizes that are not round
    // numbers too.
    for (size_t stubSize : {size_t{2048}, size_t{3000}, size_t{1}}) {
        TempDir dir;
        const std::string stub = Bytes(stubSize, 's'), package = Bytes(5000, 'p'),
                          player = Bytes(1500, 'q');
        WriteFile(dir / "Unpacker.exe", stub);
        WriteFile(dir / "QuorvaneToExe.exe", player);
        // A successful export removes QVP.qve (checked below), so it is written again before each
        // round, and the second round must replace show.exe rather than add to it.
        for (int round = 0; round < 2; ++round) {  // the second export replaces the first
            WriteFile(dir / "QVP.qve", package);
            EXPECT_EQ(AssembleExecutable(dir.Path(), dir.Path(), dir / "show.exe"),
                      "  File " + dir / "show.exe" + " created");
        }
        const std::string out = ReadFile(dir / "show.exe");
        // The expected layout is the stub, then 5000 as four bytes, the package, then 1500 as four
        // bytes, and the player.
        EXPECT_EQ(out, stub + U32(5000) + package + U32(1500) + player);
        EXPECT_FALSE(std::filesystem::exists(dir / "QVP.qve"));
        struct stat st {};
        stat((dir / "show.exe").c_str(), &st);
        EXPECT_TRUE(st.st_mode & S_IXUSR);

        // For a stub of 2048 bytes the package starts at 2048 + 4 = 2052 and the player at 2048 +
        // 8 + 5000 = 7056.
        PayloadLayout layout = LocatePayload(dir / "show.exe", stubSize);
        EXPECT_EQ(layout.packageOffset, stubSize + 4);
        EXPECT_EQ(layout.packageSize, 5000u);
        EXPECT_EQ(layout.playerOffset, stubSize + 8 + 5000);
        EXPECT_EQ(layout.playerSize, 1500u);
    }
}

TEST(Executable, MissingPiecesGiveTheirMessageAndLeaveWhatCameBefore) {
    TempDir dir;
    EXPECT_EQ(AssembleExecutable(dir.Path(), dir.Path(), dir / "a.exe"), "Not find Unpacker.exe");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.exe"));

    WriteFile(dir / "Unpacker.exe", "STUB");
    EXPECT_EQ(AssembleExecutable(dir.Path(), dir.Path(), dir / "b.exe"), "Not find QVP.qve");
    EXPECT_EQ(ReadFile(dir / "b.exe"), "STUB");

    WriteFile(dir / "QVP.qve", "PKG");
    // For a missing player the result is just the file name, unlike the two "Not find" messages
    // above.
    EXPECT_EQ(AssembleExecutable(dir.Path(), dir.Path(), dir / "c.exe"), "QuorvaneToExe.exe");
    // The partial output keeps the stub and the package with its length in front.
    EXPECT_EQ(ReadFile(dir / "c.exe"), "STUB" + U32(3) + "PKG");
    EXPECT_TRUE(std::filesystem::exists(dir / "QVP.qve"));  // stays after a failure
}

TEST(Executable, DamagedPayloadsAreRefusedAndTheElfLengthOfAProgramIsItsFileSize) {
    TempDir dir;
    const std::string good = "STUB" + U32(3) + "PKG" + U32(2) + "PL";
    // Every length from the bare stub up to one byte short must be refused, and the streamed cut
    // names the length that was accepted.
    for (size_t cut = 4; cut < good.size(); ++cut) {
        WriteFile(dir / "x.exe", good.substr(0, cut));
        EXPECT_THROW(LocatePayload(dir / "x.exe", 4), std::runtime_error) << cut;
    }
    WriteFile(dir / "x.exe", good + "extra");
    EXPECT_THROW(LocatePayload(dir / "x.exe", 4), std::runtime_error);
    // A package length of 0xFFFFFFF0 runs far past the end of the 13-byte file.
    WriteFile(dir / "x.exe", "STUB" + U32(0xFFFFFFF0u) + "PKG" + U32(2) + "PL");
    EXPECT_THROW(LocatePayload(dir / "x.exe", 4), std::runtime_error);

    // This test program is an ELF file whose headers account for all of it.
    const std::string self = ProgramPath();
    EXPECT_EQ(ElfImageLength(self), std::filesystem::file_size(self));
    EXPECT_THROW(ElfImageLength(dir / "x.exe"), std::runtime_error);
}

// The previous program of that name survives a failed export, whether a
// piece cannot be read or the disk fills up, and no partial file stays.
TEST(Executable, AFailedExportKeepsThePreviousProgram) {
    TempDir dir;
    // The stub is 20000 bytes, more than the 10000-byte limit set below, so the limited export
    // fails while writing the output.
    WriteFile(dir / "Unpacker.exe", std::string(20000, 'S'));
    WriteFile(dir / "QVP.qve", "PKG");
    // A named pipe stands where the player should be, and the export is expected to throw without
    // touching show.exe.
    ASSERT_EQ(::mkfifo((dir / "QuorvaneToExe.exe").c_str(), 0600), 0);
    WriteFile(dir / "show.exe", "previous program");
    EXPECT_THROW(AssembleExecutable(dir.Path(), dir.Path(), dir / "show.exe"), std::runtime_error);
    EXPECT_EQ(ReadFile(dir / "show.exe"), "previous program");

    std::filesystem::remove(dir / "QuorvaneToExe.exe");
    WriteFile(dir / "QuorvaneToExe.exe", "PLAYER");
    const int status = qv::test::InChild([&] {
        qv::test::LimitFileSize(10000);  // the disk is full after 10 kB
        try {
            AssembleExecutable(dir.Path(), dir.Path(), dir / "show.exe");
            return 0;
        } catch (const std::exception& e) {
            WriteFile(dir / "message", e.what());
            return 1;
        }
    });
    // A status of 1 means the catch branch ran, so the export threw instead of returning.
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadFile(dir / "message").find("File too large"), std::string::npos)
        << ReadFile(dir / "message");
    EXPECT_EQ(ReadFile(dir / "show.exe"), "previous program");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // No temporary or partial file is left: only the three inputs, the message and the old
    // show.exe remain.
    EXPECT_EQ(names, (std::vector<std::string>{"QVP.qve", "QuorvaneToExe.exe", "Unpacker.exe",
                                               "message", "show.exe"}));
}
