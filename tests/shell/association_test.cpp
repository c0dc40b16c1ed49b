/*
 * Checks that associating a file extension writes a MIME package file, a desktop entry, an icon
 * and a default in mimeapps.list under XDG folders redirected into a temporary home, then asks the
 * runner to refresh the MIME and desktop databases. The runner only records each argv and returns
 * 0, so no tool really runs. Further tests cover a repeated run, a write error and reuse of a
 * matching package entry found through XDG_DATA_DIRS. The last two check Exec quoting and
 * mimeapps.list editing on their own.
 */
#include "platform/shell/association.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/shell/desktop_entry.h"
#include "platform/shell/mimeapps.h"
#include "tests/shell/temp_folder.h"

namespace qv::shell {
namespace {

using test::ReadFile;

// home is declared first so its path exists before the ScopedEnv members read it, and members are
// destroyed in reverse order, so the variables are restored before the folder is removed.
struct AssociationTest : ::testing::Test {
    test::TempFolder home;
    test::ScopedEnv data{"XDG_DATA_HOME", home.Path() + "/data"};
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.Path() + "/config"};
    // A colon-separated list of two folders; the package-entry tests put their entry in the second
    // one, so the lookup has to search past the first.
    test::ScopedEnv system{"XDG_DATA_DIRS", home.Path() + "/local:" + home.Path() + "/system"};
    std::vector<std::vector<std::string>> commands;
    // Every command counts as a success and is only stored, so a test can check afterwards which
    // tools were asked for and with what folder.
    ProgramRunner recorder = [this](const std::vector<std::string>& argv) {
        commands.push_back(argv);
        return 0;
    };
};

TEST_F(AssociationTest, WritesTypeEntryIconDefaultAndRefreshesDatabases) {
    AssociateExtension("qv2", "/opt/quorvane/bin/Quorvane", "PNGDATA", recorder);
    const std::string data = home.Path() + "/data";

    // The file name is the MIME type with its slash turned into a dash.
    const std::string mime = ReadFile(data + "/mime/packages/application-x-quorvane-slideshow.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-quorvane-slideshow\">"),
              std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.qv2\"/>"), std::string::npos);

    const std::string entry = ReadFile(data + "/applications/quorvane.desktop");
    // rfind with position 0 only matches at the start, so this checks that the entry begins with
    // its group header.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    // The path has no blanks, so it stays unquoted, followed by the single-file field code.
    EXPECT_NE(entry.find("\nExec=/opt/quorvane/bin/Quorvane %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + data + "/icons/hicolor/128x128/apps/quorvane.png\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-quorvane-slideshow;\n"), std::string::npos);
    EXPECT_EQ(ReadFile(data + "/icons/hicolor/128x128/apps/quorvane.png"), "PNGDATA");

    // Exact equality: a list made from nothing holds only this section and one line, ending in a
    // semicolon.
    EXPECT_EQ(ReadFile(home.Path() + "/config/mimeapps.list"),
              "[Default Applications]\napplication/x-quorvane-slideshow=quorvane.desktop;\n");

    // Each database tool runs only where installed; those that ran got our folders.
    for (const auto& argv : commands) {
        ASSERT_EQ(argv.size(), 2u);
        if (argv[0] == "update-mime-database")
            EXPECT_EQ(argv[1], data + "/mime");
        else if (argv[0] == "update-desktop-database")
            EXPECT_EQ(argv[1], data + "/applications");
        else
            ADD_FAILURE() << "unexpected command " << argv[0];
    }
}

TEST_F(AssociationTest, AssociatingTwiceWritesTheSameFilesAndKeepsOtherDefaults) {
    const std::string list = home.Path() + "/config/mimeapps.list";
    // A comment, another section, another default and an old default for our type, all of which
    // must survive except that one value.
    test::WriteFile(list,
                    "# mine\n[Added Associations]\ntext/plain=editor.desktop;\n\n"
                    "[Default Applications]\napplication/pdf=viewer.desktop;\n"
                    "application/x-quorvane-slideshow=old.desktop;\n");
    AssociateExtension("qv2", "/usr/bin/Quorvane", {}, recorder);
    const std::string data = home.Path() + "/data";
    const std::string entry = ReadFile(data + "/applications/quorvane.desktop");
    const std::string first = ReadFile(list);
    AssociateExtension("qv2", "/usr/bin/Quorvane", {}, recorder);
    // The second run must leave both files byte-identical.
    EXPECT_EQ(ReadFile(list), first);
    EXPECT_EQ(ReadFile(data + "/applications/quorvane.desktop"), entry);
    // Our line is replaced where it stood rather than appended, and every other line keeps its
    // place.
    EXPECT_EQ(first,
              "# mine\n[Added Associations]\ntext/plain=editor.desktop;\n\n"
              "[Default Applications]\napplication/pdf=viewer.desktop;\n"
              "application/x-quorvane-slideshow=quorvane.desktop;\n");
    EXPECT_EQ(entry.find("Icon="), std::string::npos);  // no icon given
}

TEST_F(AssociationTest, UnwritableDataFolderIsReportedWithItsPath) {
    // A regular file where the data folder belongs makes creating folders under it fail.
    test::WriteFile(home.Path() + "/data", "a file where the folder should be");
    try {
        AssociateExtension("qv2", "/usr/bin/Quorvane", {}, recorder);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(home.Path() + "/data"), std::string::npos) << e.what();
    }
    // After a failed write no refresh tool is asked for.
    EXPECT_TRUE(commands.empty());
}

// A folder with blanks (or other shell characters) must still start the
// editor with its own path: the Exec key quotes it as desktop entries require.
TEST_F(AssociationTest, InstalledEditorMakesThePackageEntryTheDefaultWithoutASecondEntry) {
    const std::string data = home.Path() + "/data";
    const std::string program = home.Path() + "/lib/quorvane/Quorvane";
    test::WriteFile(program, "editor");
    // A link to the program counts as the program (as /usr/bin/quorvane would).
    std::filesystem::create_directories(home.Path() + "/bin");
    // The package entry's TryExec names this link, so it has to be resolved to the same file as
    // the program being associated.
    std::filesystem::create_symlink(program, home.Path() + "/bin/quorvane");
    test::WriteFile(home.Path() + "/system/applications/org.quorvane.Quorvane.desktop",
                    "[Desktop Entry]\nType=Application\nName=Quorvane\nExec=quorvane %F\n"
                    "TryExec=" + home.Path() + "/bin/quorvane\n");
    // An earlier association from a build folder left an entry of ours.
    AssociateExtension("qv2", "/home/me/quorvane/build/bin/Quorvane", "PNGDATA", recorder);
    // Precondition: the build-folder run has left an entry of our own.
    ASSERT_FALSE(ReadFile(data + "/applications/quorvane.desktop").empty());

    AssociateExtension("qv2", program, "PNGDATA", recorder);
    // Once the package entry matches the program, our own entry is removed instead of being kept
    // as a second one.
    EXPECT_FALSE(std::filesystem::exists(data + "/applications/quorvane.desktop"));
    EXPECT_EQ(ReadFile(home.Path() + "/config/mimeapps.list"),
              "[Default Applications]\n"
              "application/x-quorvane-slideshow=org.quorvane.Quorvane.desktop;\n");
    EXPECT_NE(ReadFile(data + "/mime/packages/application-x-quorvane-slideshow.xml")
                  .find("<glob pattern=\"*.qv2\"/>"),
              std::string::npos);
}

// Here TryExec names a different file from the program being associated, so our own entry is
// written and made the default.
TEST_F(AssociationTest, PackageEntryOfAnotherEditorIsNotReused) {
    const std::string data = home.Path() + "/data";
    test::WriteFile(home.Path() + "/lib/quorvane/Quorvane", "installed editor");
    test::WriteFile(home.Path() + "/build/Quorvane", "editor of a build");
    test::WriteFile(home.Path() + "/system/applications/org.quorvane.Quorvane.desktop",
                    "[Desktop Entry]\nExec=quorvane %F\nTryExec=" + home.Path() +
                        "/lib/quorvane/Quorvane\n");
    AssociateExtension("qv2", home.Path() + "/build/Quorvane", {}, recorder);
    EXPECT_NE(ReadFile(data + "/applications/quorvane.desktop").find("Exec="), std::string::npos);
    EXPECT_EQ(ReadFile(home.Path() + "/config/mimeapps.list"),
              "[Default Applications]\napplication/x-quorvane-slideshow=quorvane.desktop;\n");
}

// Plain paths stay bare. A blank forces double quotes, and a percent sign is always doubled.
// Inside the quotes, a dollar sign, a double quote and a backslash each get a backslash. Each
// backslash is then doubled again by string escaping, so a dollar sign ends up behind two
// backslashes and one backslash becomes four.
TEST(ExecArgumentTest, QuotesAndEscapesAsDesktopEntriesRequire) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/Quorvane", "/usr/bin/Quorvane"},
        {"/home/a b/Quorvane", "\"/home/a b/Quorvane\""},
        {"/x/100%/Quorvane", "/x/100%%/Quorvane"},
        {"/x/$HOME \"q\"/Quorvane", "\"/x/\\\\$HOME \\\\\"q\\\\\"/Quorvane\""},
        {"/x/back\\slash/Q", "\"/x/back\\\\\\\\slash/Q\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
}

TEST(MimeappsTest, AddsTheSectionWhenMissingAndReplacesOnlyOurLine) {
    // No text at all: the section is created with the one line.
    EXPECT_EQ(SetDefaultApplication("", "a/b", "x.desktop"),
              "[Default Applications]\na/b=x.desktop;\n");
    // A blank line separates the new section from the existing one.
    EXPECT_EQ(SetDefaultApplication("[Other]\nk=v\n", "a/b", "x.desktop"),
              "[Other]\nk=v\n\n[Default Applications]\na/b=x.desktop;\n");
    // Spaces around the equals sign still match our key. The a/bc key and the a/b key under [Z]
    // stay untouched.
    EXPECT_EQ(
        SetDefaultApplication("[Default Applications]\na/b = y.desktop;\na/bc=z;\n[Z]\na/b=q;\n",
                              "a/b", "x.desktop"),
        "[Default Applications]\na/b=x.desktop;\na/bc=z;\n[Z]\na/b=q;\n");
    // When the key is missing, it is added at the end of its section, before the next header.
    EXPECT_EQ(SetDefaultApplication("[Default Applications]\nc/d=e;\n[Z]\n", "a/b", "x.desktop"),
              "[Default Applications]\nc/d=e;\na/b=x.desktop;\n[Z]\n");
}

}  // namespace
}  // namespace qv::shell
