#include "platform/shell/open_document.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/shell/temp_folder.h"

namespace qv::shell {
namespace {

// PATH holds only a folder with a stand-in xdg-open that exits with the given
// status after writing its argument to a file.
struct OpenDocumentTest : ::testing::Test {
    test::TempFolder folder;
    test::ScopedEnv path{"PATH", folder.Path() + "/bin"};
    std::string document = folder.Path() + "/guide.pdf";

    void SetUp() override { test::WriteFile(document, "%PDF-1.4\n"); }

    void InstallOpener(const std::string& body) {
        const std::string opener = folder.Path() + "/bin/xdg-open";
        test::WriteFile(opener, "#!/bin/sh\n" + body + "\n");
        ::chmod(opener.c_str(), 0755);
    }
};

TEST_F(OpenDocumentTest, StatusOfTheOpenerDecidesTheResult) {
    const std::string seen = folder.Path() + "/seen";
    struct Case {
        const char* exitStatus;
        OpenResult result;
    } cases[] = {
        {"0", OpenResult::kOpened}, {"3", OpenResult::kNoAssociation}, {"4", OpenResult::kFailed}};
    for (const Case& c : cases) {
        InstallOpener("printf '%s' \"$1\" > '" + seen + "'; exit " + c.exitStatus);
        EXPECT_EQ(OpenDocument(document), c.result) << "exit " << c.exitStatus;
        EXPECT_EQ(test::ReadFile(seen), document);
    }
}

// The desktop's own answer first: with no default program for the type the
// opener is not even started (it might fall back to nothing and say 0).
TEST_F(OpenDocumentTest, NoDefaultProgramForTheTypeMeansNoAssociation) {
    const std::string started = folder.Path() + "/started";
    InstallOpener(": > '" + started + "'; exit 0");
    const std::string mime = folder.Path() + "/bin/xdg-mime";
    struct Case {
        const char* defaultAnswer;  // the body answering "query default"
        OpenResult result;
        bool opened;
    } cases[] = {
        {"exit 0", OpenResult::kNoAssociation, false},            // prints nothing
        {"echo; exit 0", OpenResult::kNoAssociation, false},      // an empty line
        {"echo viewer.desktop", OpenResult::kOpened, true},       // a program is set
        {"exit 1", OpenResult::kOpened, true},                    // cannot tell: the opener decides
    };
    for (const Case& c : cases) {
        std::filesystem::remove(started);
        test::WriteFile(mime, std::string("#!/bin/sh\n") +
                                  "[ \"$2\" = filetype ] && [ \"$3\" = '" + document +
                                  "' ] && { echo application/pdf; exit 0; }\n"
                                  "[ \"$2\" = default ] && [ \"$3\" = application/pdf ] && { " +
                                  c.defaultAnswer + "; }\nexit 5\n");
        ::chmod(mime.c_str(), 0755);
        EXPECT_EQ(OpenDocument(document), c.result) << c.defaultAnswer;
        EXPECT_EQ(std::filesystem::exists(started), c.opened) << c.defaultAnswer;
    }
}

TEST_F(OpenDocumentTest, NoOpenerInstalledMeansNoAssociation) {
    EXPECT_EQ(OpenDocument(document), OpenResult::kNoAssociation);
    EXPECT_EQ(OpenDocument("https://quorvane.example.org"), OpenResult::kNoAssociation);
}

TEST_F(OpenDocumentTest, MissingDocumentFailsWithoutStartingAnything) {
    InstallOpener(": > '" + folder.Path() + "/started'; exit 0");
    EXPECT_EQ(OpenDocument(folder.Path() + "/missing.pdf"), OpenResult::kFailed);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/started"));
}

TEST_F(OpenDocumentTest, OpenerStillRunningCountsAsOpenedWithoutWaitingForIt) {
    InstallOpener("/bin/sleep 5");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenDocument(document, 100), OpenResult::kOpened);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

}  // namespace
}  // namespace qv::shell
