/*
 * Tests exporting the slide show as a program through the editor form. The output is the unpacker
 * stub, then a 4-byte little-endian length and the package, then another such length and the
 * player. Missing programs are named in messages. The dialog's filter chooses between the pieces
 * in the programs folder and those in its "windows" subfolder. The fixture loads one picture
 * first, so that there is something to export.
 */
#include <QLabel>
#include <QToolButton>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using test::TempRoot;

// Reads four bytes with the lowest first: each pass shifts in the next lower byte, so bytes 01 02
// 00 00 give 0x0201 = 513; bytes.at throws when fewer than four bytes remain.
uint32_t LittleEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

struct CreateExe : ::testing::Test {
    CreateExe() {
        fs::create_directories(programs);
        test::WritePicture(root / "a.jpg", 10, 8);
        f.Show();
        f.dialogs.openAnswers.push_back({root / "a.jpg"});
        f.form->btnOpenImage->click();
    }
    // Every byte of a piece is the first letter of its name, so runs of U and Q show where each
    // piece landed in the output.
    void Piece(const std::string& name, size_t size) {
        std::ofstream(programs + name, std::ios::binary) << std::string(size, name[0]);
    }
    void Export(const std::string& out) {
        f.dialogs.saveAnswers.push_back(out);
        f.form->bt_CreateExe->click();
    }
    TempRoot root;
    std::string programs = root / "bin/";
    // The fixture is given the programs folder, where the tests write the pieces that the export
    // reads.
    FormFixture f{{}, programs};
};

TEST_F(CreateExe, LaysOutStubPackageAndPlayerWithTheirSizes) {
    // The second run writes a smaller stub to the same name, so bytes left over from the first
    // output would break the size check.
    for (size_t stub : {size_t{3000}, size_t{2048}}) {
        Piece("Unpacker.exe", stub);
        Piece("QuorvaneToExe.exe", 777);
        const std::string out = root / "My Slideshow.exe";
        f.host.messages.clear();
        Export(out);  // twice to the same name: replaced
        ASSERT_EQ(f.host.messages, std::vector<std::string>{"  File " + out + " created"});
        EXPECT_EQ(f.dialogs.asked.back().initialName, "My Slideshow");
        EXPECT_EQ(f.dialogs.asked.back().defaultSuffix, "") << "a Linux program needs none";
        EXPECT_EQ(f.dialogs.asked.back().filter,
                  "Linux program (*)|*|Windows program (*.exe)|*.exe");
        const std::string bytes = test::ReadAll(out);
        ASSERT_GT(bytes.size(), stub + 8 + 777);
        EXPECT_EQ(bytes.substr(0, stub), std::string(stub, 'U'));
        const uint32_t p = LittleEndian32(bytes, stub);
        // With a 3000-byte stub, the package length p is read at byte 3000, and the file must hold
        // exactly 3000 + 4 + p + 4 + 777 bytes.
        ASSERT_EQ(bytes.size(), stub + 4 + p + 4 + 777);
        EXPECT_EQ(LittleEndian32(bytes, stub + 4 + p), 777u);
        EXPECT_EQ(bytes.substr(stub + 8 + p), std::string(777, 'Q'));
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        // The owner may run the output.
        EXPECT_TRUE(st.st_mode & S_IXUSR);
        // A successful export leaves no QVP.qve in the work folder, unlike the failed export
        // below.
        EXPECT_FALSE(fs::exists(f.form->WorkFolder() + "QVP.qve"));
        EXPECT_EQ(f.form->Panel5->text(), "");
    }
}

TEST_F(CreateExe, MissingPiecesAreNamed) {
    const std::string out = root / "x.exe";
    Export(out);
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"Not find Unpacker.exe"});
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::exists(f.form->WorkFolder() + "QVP.qve"));
    EXPECT_EQ(f.form->Panel5->text(), "") << "a failed export leaves the status line as it was";

    Piece("Unpacker.exe", 100);
    f.host.messages.clear();
    Export(out);
    // Without the player, its name is the message, and the file still holds the stub, the package
    // length and the package.
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"QuorvaneToExe.exe"});
    const std::string bytes = test::ReadAll(out);
    EXPECT_EQ(bytes.size(), 100 + 4 + LittleEndian32(bytes, 100)) << "stub, size and package only";

    f.host.messages.clear();
    // An empty answer is a cancelled dialog: nothing is reported.
    f.dialogs.saveAnswers.push_back(std::nullopt);  // cancelled
    f.form->bt_CreateExe->click();
    EXPECT_TRUE(f.host.messages.empty());
}

TEST_F(CreateExe, TheWindowsFilterWritesTheWindowsProgramWithItsExtension) {
    Piece("Unpacker.exe", 300);
    Piece("QuorvaneToExe.exe", 50);
    const std::string out = root / "Show";
    // Filter 1 asks for the Windows pieces, which are sought in the programs folder's "windows"
    // subfolder; without them no file of either kind is written.
    f.dialogs.saveFilters.push_back(1);  // "Windows program (*.exe)"
    Export(out);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find("The Windows programs were not built"), std::string::npos)
        << f.host.messages[0];
    EXPECT_FALSE(fs::exists(out)) << "nothing is written without the Windows programs";
    EXPECT_FALSE(fs::exists(out + ".exe"));

    fs::create_directories(programs + "windows");
    std::ofstream(programs + "windows/Unpacker.exe", std::ios::binary) << std::string(200, 'W');
    std::ofstream(programs + "windows/QuorvaneToExe.exe", std::ios::binary) << std::string(90, 'P');
    f.host.messages.clear();
    f.dialogs.saveFilters.push_back(1);
    Export(out);
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"  File " + out + ".exe created"});
    const std::string bytes = test::ReadAll(out + ".exe");
    EXPECT_EQ(bytes.substr(0, 200), std::string(200, 'W'));
    EXPECT_EQ(bytes.substr(bytes.size() - 90), std::string(90, 'P'));
    EXPECT_FALSE(fs::exists(out)) << "the Linux program was not written";

    f.host.messages.clear();
    f.dialogs.saveFilters.push_back(1);
    // ".EXE" counts as the extension whatever its case, so no second ".exe" is added.
    Export(root / "Named.EXE");  // an extension already there stays alone
    EXPECT_EQ(f.host.messages,
              std::vector<std::string>{"  File " + root / "Named.EXE" + " created"});
}

}  // namespace
}  // namespace qv::editor
