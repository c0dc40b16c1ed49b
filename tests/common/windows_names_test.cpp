// Member names on Windows, the export's renaming of songs for Windows, and
// the length of a Windows program image: the toolkit-free parts of the
// Windows target, tested on Linux.
#include <gtest/gtest.h>

#include "common/container.h"
#include "common/export_targets.h"
#include "common/member_names.h"
#include "common/package.h"
#include "common/pe_image.h"
#include "tests/common/temp_dir.h"

using namespace qv;
using qv::test::ReadFile;
using qv::test::TempDir;
using qv::test::WriteFile;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A device name counts only when the part before the first dot, with trailing spaces dropped, is a
// device. So "con x", "console", "COM10" and "nul_" pass, while "Aux.tar.gz" and "NUL .mp3" are
// refused.
TEST(WindowsNames, DangerousNamesAreRefusedWithTheirReason) {
    for (const char* name : {"a.mp3", "Grüße ✓.mp3", "1_Image.jpg", ".hidden", "con x.mp3",
                             "console.mp3", "COM10.wav", "nul_.mp3", "a..b"})
        EXPECT_EQ(WindowsNameProblem(name), "") << name;
    // Only one word of each reason is checked, found as a substring, so the full message can be
    // worded freely.
    const std::pair<const char*, const char*> refused[] = {
        {"..\\evil.mp3", "backslash"},
        {"\\\\?\\C:\\x.mp3", "backslash"},
        {"\\\\.\\PhysicalDrive0", "backslash"},
        {"C:evil.mp3", "drive"},
        {"ab:c", "stream"},
        {"Intro: Part 1.mp3", "stream"},
        {"a:b", "drive"},
        {"CON", "device"},
        {"nul.mp3", "device"},
        {"Aux.tar.gz", "device"},
        {"COM1.wav", "device"},
        {"lpt9", "device"},
        {"NUL .mp3", "device"},
        {"COM\xc2\xb9.mp3", "device"},
        {"conin$", "device"},
        {"song.mp3.", "trailing"},
        {"song.mp3 ", "trailing"},
        {"a|b", "forbids"},
        {"a?b", "forbids"},
        {"a\x01"
         "b",
         "forbids"},
        {"..", "no file"},
        {"", "no file"},
    };
    for (const auto& [name, reason] : refused) {
        const std::string why = WindowsNameProblem(name);
        EXPECT_NE(why.find(reason), std::string::npos) << "\"" << name << "\": " << why;
    }
    EXPECT_NE(WindowsNameProblem(std::string(256, 'a')), "");
    // 255 bytes is the longest name accepted.
    EXPECT_EQ(WindowsNameProblem(std::string(255, 'a')), "");
    // The check for the running system accepts the colon that the Windows check refuses as a
    // stream.
    EXPECT_EQ(SystemNameProblem("Intro: Part 1.mp3"), "") << "Linux takes any bare name";
}

TEST(WindowsNames, SafeNamesReplaceWhatWindowsRefusesAndStayDistinct) {
    // Forbidden characters and a trailing dot become "_", and a device stem gets "_" added before
    // its extension; names that are already safe are left as they are.
    EXPECT_EQ(WindowsSafeNames({"Intro: Part 1.mp3", "aux.mp3", "end.", "ok.mp3", "a?.wav", "CON"}),
              (Names{"Intro_ Part 1.mp3", "aux_.mp3", "end_", "ok.mp3", "a_.wav", "CON_"}));
    // Names are compared without regard to case. "a:.mp3" becomes "a_.mp3", so the real "a_.mp3"
    // gets " (2)", and "A_.mp3", which matches both apart from case, gets " (3)".
    EXPECT_EQ(WindowsSafeNames({"a:.mp3", "a_.mp3", "A_.mp3"}),
              (Names{"a_.mp3", "a_ (2).mp3", "A_ (3).mp3"}));
    // Whatever the input, every resulting name passes the Windows check.
    for (const std::string& name : WindowsSafeNames({"x:y", "..\\z", "nul", "t ", "\\\\?\\q"}))
        EXPECT_EQ(WindowsNameProblem(name), "") << name;
}

namespace {

// A package of one picture and the songs, in the work folder's package.
std::string PackageWithSongs(const TempDir& dir, const Names& songs) {
    WriteFile(dir / "1_Image.jpg", "jpeg");
    // The containers nest: the picture and song containers become members of QVP.qve, next to the
    // two text files.
    PackFiles({dir / "1_Image.jpg"}, dir / kImageContainer);
    std::vector<std::string> paths;
    fs::create_directories(dir / "songs");
    for (const std::string& song : songs) {
        // Each song's bytes contain its original name, so a test can tell which content ended up
        // under which new name.
        WriteFile(dir / "songs/" + song, "song " + song);
        paths.push_back(dir / "songs/" + song);
    }
    PackFiles(paths, dir / kSongContainer);
    WriteFile(dir / "Transitions.txt", "1. Cross Fade\r\n");
    WriteFile(dir / "Preferences.txt", "1\r\n");
    PackFiles({dir / kImageContainer, dir / kSongContainer, dir / "Transitions.txt",
               dir / "Preferences.txt"},
              dir / "QVP.qve");
    return dir / "QVP.qve";
}

// The songs of a package with their bytes.
std::vector<std::pair<std::string, std::string>> Songs(const TempDir& dir,
                                                       const std::string& package) {
    fs::create_directories(dir / "out/songs");
    // The package is unpacked first and then its song container; taking the names from
    // ListContainer returns the songs in the container's own order.
    UnpackFiles(package, dir / "out");
    UnpackFiles(dir / "out/" + kSongContainer, dir / "out/songs");
    std::vector<std::pair<std::string, std::string>> songs;
    for (const ContainerEntry& e : ListContainer(dir / "out/" + kSongContainer))
        songs.emplace_back(e.name, ReadFile(dir / "out/songs/" + e.name));
    return songs;
}

}  // namespace

TEST(WindowsExport, SongNamesUnsafeOnWindowsAreRenamedAndTheOrderStays) {
    TempDir dir;
    const std::string package =
        PackageWithSongs(dir, {"Intro: Part 1.mp3", "Outro.mp3", "aux.mp3"});
    fs::create_directories(dir / "scratch");
    const Names changed = PreparePackageForWindows(package, dir / "scratch");
    // Only renamed songs are reported, as "old -> new". Each song keeps its bytes under the new
    // name, and the container order stays as it was.
    EXPECT_EQ(changed, (Names{"Intro: Part 1.mp3 -> Intro_ Part 1.mp3", "aux.mp3 -> aux_.mp3"}));
    const auto songs = Songs(dir, package);
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0], std::make_pair(std::string("Intro_ Part 1.mp3"),
                                       std::string("song Intro: Part 1.mp3")));
    EXPECT_EQ(songs[1].first, "Outro.mp3");
    EXPECT_EQ(songs[2], std::make_pair(std::string("aux_.mp3"), std::string("song aux.mp3")));
}

TEST(WindowsExport, RenamingThatWouldReorderTheSongsNumbersThem) {
    TempDir dir;
    // ":" sorts before "=", "_" after it: renamed alone, "b:" would follow "b=".
    const std::string package = PackageWithSongs(dir, {"b:.mp3", "b=.mp3"});
    fs::create_directories(dir / "scratch");
    PreparePackageForWindows(package, dir / "scratch");
    const auto songs = Songs(dir, package);
    ASSERT_EQ(songs.size(), 2u);
    // Once a rename would change the order, every song gets a two-digit number prefix that keeps
    // the original order.
    EXPECT_EQ(songs[0].first, "01 b_.mp3");
    EXPECT_EQ(songs[1].first, "02 b=.mp3");
}

TEST(WindowsExport, SafePackagesStayByteForByteAndDangerousPicturesAreRefused) {
    TempDir dir;
    const std::string package = PackageWithSongs(dir, {"Grüße ✓.mp3"});
    const std::string before = ReadFile(package);
    fs::create_directories(dir / "scratch");
    // A package that needs no change gives an empty list and is left byte for byte as it was.
    EXPECT_TRUE(PreparePackageForWindows(package, dir / "scratch").empty());
    EXPECT_EQ(ReadFile(package), before);

    TempDir other;
    // Pictures are not renamed: a picture with a device name stops the preparation, and the error
    // gives the reason.
    WriteFile(other / "CON.jpg", "x");
    PackFiles({other / "CON.jpg"}, other / kImageContainer);
    PackFiles({other / kImageContainer}, other / "QVP.qve");
    fs::create_directories(other / "scratch");
    try {
        PreparePackageForWindows(other / "QVP.qve", other / "scratch");
        FAIL() << "a picture named CON.jpg was exported";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("device"), std::string::npos) << e.what();
    }
}

TEST(ExportTargets, OneRowPerTargetLinuxFirst) {
    // Linux is row 0. An unknown target name gives nullptr rather than an exception.
    ASSERT_GE(ExportTargets().size(), 2u);
    EXPECT_STREQ(ExportTargets()[0].name, "linux");
    EXPECT_EQ(FindExportTarget("windows")->target, ExportTarget::kWindows);
    EXPECT_EQ(FindExportTarget("macos"), nullptr);
    // Target names are joined with "|" in table order.
    EXPECT_EQ(ExportTargetNames().substr(0, 13), "linux|windows");
    const ExportTargetInfo& windows = *FindExportTarget("windows");
    // ".exe" is added unless it is already there, in any case; the linux row adds nothing.
    EXPECT_EQ(WithTargetExtension(windows, "/a/Show"), "/a/Show.exe");
    EXPECT_EQ(WithTargetExtension(windows, "/a/Show.EXE"), "/a/Show.EXE");
    EXPECT_EQ(WithTargetExtension(ExportTargets()[0], "/a/Show"), "/a/Show");
}

TEST(ExportTargets, WithoutTheWindowsProgramsNothingIsWritten) {
    TempDir dir;
    // The folder holds only these Linux files. assemble answers with a returned message, not an
    // exception, writes no output and leaves the work package in place.
    WriteFile(dir / "Unpacker.exe", "linux stub");
    WriteFile(dir / "QuorvaneToExe.exe", "linux player");
    fs::create_directories(dir / "work");
    WriteFile(dir / "work/QVP.qve", "package");
    const std::string message =
        FindExportTarget("windows")->assemble(dir.Path(), dir / "work", dir / "out.exe");
    EXPECT_NE(message.find("The Windows programs were not built"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir / "out.exe"));
    EXPECT_TRUE(fs::exists(dir / "work/QVP.qve"));
}

namespace {

void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A PE32+ header with two sections, the last ending at `end`.
std::string PeImage(uint32_t end) {
    std::string b(end, '\0');
    b[0] = 'M', b[1] = 'Z';
    // The DOS header's field at 0x3c points to the PE signature at 0x80; the COFF header follows
    // it, with machine 0x8664 at 0x84.
    Put32(b, 0x3c, 0x80);
    b.replace(0x80, 4, std::string("PE\0\0", 4));
    Put16(b, 0x84, 0x8664);
    Put16(b, 0x86, 2);           // sections
    Put16(b, 0x94, 0xf0);        // optional header size
    Put16(b, 0x98, 0x20b);       // PE32+
    Put32(b, 0x98 + 60, 0x400);  // SizeOfHeaders
    Put32(b, 0x98 + 108, 16);    // data directories
    // The section table follows the 0xf0-byte optional header that starts at 0x98. Each entry is
    // 40 bytes, with the raw size at offset 16 and the file offset at offset 20.
    const size_t table = 0x98 + 0xf0;
    Put32(b, table + 16, 0x200), Put32(b, table + 20, 0x400);
    // Traced for end 0x1000: the first section covers 0x400 to 0x600, and the second starts at
    // 0x600 with size 0xa00, so it ends at 0x1000.
    Put32(b, table + 40 + 16, end - 0x600), Put32(b, table + 40 + 20, 0x600);
    return b;
}

}  // namespace

TEST(PeImage, TheImageEndsAfterItsLastSection) {
    TempDir dir;
    WriteFile(dir / "stub.exe", PeImage(0x1000) + "payload after the image");
    // The length is where the last section's data ends, so the bytes appended after it are not
    // counted.
    EXPECT_EQ(PeImageLength(dir / "stub.exe"), 0x1000u);
    WriteFile(dir / "elf", std::string("\x7f"
                                       "ELF",
                                       4) +
                               std::string(200, '\0'));
    // A file without the MZ header is refused.
    EXPECT_THROW(PeImageLength(dir / "elf"), std::runtime_error);
    WriteFile(dir / "cut.exe", PeImage(0x1000).substr(0, 0x800));
    // Cut to 0x800, the file ends before its last section's end at 0x1000, and that is refused.
    EXPECT_THROW(PeImageLength(dir / "cut.exe"), std::runtime_error);
}
