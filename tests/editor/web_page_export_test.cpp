// "Web Page...": the show written as a web page from the page template
// beside the editor, through the same package as "Create EXE...".
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using test::TempRoot;

TEST(ExportWebPage, FillsTheTemplateBesideTheEditorAndLeavesNoPackage) {
    TempRoot root;
    const std::string programs = root / "bin/";
    fs::create_directories(programs);
    std::ofstream(programs + "quorvane-web-page.html") << "<html><!--QV-SHOW--><script>x</script>";
    FormFixture f{{}, programs};
    test::WritePicture(root / "a.jpg", 10, 8);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();

    const std::string out = root / "My Slideshow.html";
    f.dialogs.saveAnswers.push_back(out);
    f.form->bt_ExportWebPage->click();
    ASSERT_EQ(f.host.messages, std::vector<std::string>{"  File " + out + " created"});
    EXPECT_EQ(f.dialogs.asked.back().filter, "Web page (*.html)|*.html");
    EXPECT_EQ(f.dialogs.asked.back().defaultSuffix, "html");
    const std::string page = test::ReadAll(out);
    EXPECT_EQ(page.rfind("<html><script type=\"application/octet-stream\" id=\"qv-p1\">/9j/", 0),
              0u)
        << "the package's JPEG bytes as base64";
    EXPECT_NE(page.find("\"pictures\":[{\"block\":\"qv-p1\",\"type\":\"image/jpeg\"}]"),
              std::string::npos);
    EXPECT_NE(page.find("</script>\n<script>x</script>"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.form->WorkFolder() + "QVP.qve"));
    EXPECT_EQ(f.form->Panel5->text(), "");
}

TEST(ExportWebPage, WithoutTheTemplateSaysWhatIsMissing) {
    TempRoot root;
    FormFixture f{{}, root / "bin/"};
    test::WritePicture(root / "a.jpg", 10, 8);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();
    f.dialogs.saveAnswers.push_back(root / "x.html");
    f.form->bt_ExportWebPage->click();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find(root / "bin/quorvane-web-page.html"), std::string::npos)
        << f.host.messages[0];
    EXPECT_FALSE(fs::exists(root / "x.html"));
    EXPECT_FALSE(fs::exists(f.form->WorkFolder() + "QVP.qve"));
}

}  // namespace
}  // namespace qv::editor
