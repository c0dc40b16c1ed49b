// "Web Page...": the show written as a web page from the page template
// beside the editor, through the same package as "Create EXE...".
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/web_page_options_dialog.h"
#include "platform/imaging/loader.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/form_fixture.h"
#include "web/export/page_export.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using test::TempRoot;

// Answers the options dialog by accepting it untouched, so the reduce box keeps whatever item it
// opened with.
void Accept(QDialog& d) { d.accept(); }

// The options dialog answered with the box's item `choice`.
std::function<void(QDialog&)> Choose(int choice) {
    // The returned answer casts the dialog to WebPageOptionsDialog, so it may only be queued where
    // the modal being answered is that options dialog.
    return [choice](QDialog& d) {
        static_cast<WebPageOptionsDialog&>(d).ReduceBox->setCurrentIndex(choice);
        d.accept();
    };
}

// The size of the page's first picture as its data block holds it.
std::pair<int, int> FirstPictureSize(const std::string& page) {
    const std::string open = "id=\"qv-p1\">";
    // The data block's text runs from just after its opening tag up to the next '<', the start of
    // its closing tag.
    const std::size_t from = page.find(open) + open.size();
    const std::string text = page.substr(from, page.find('<', from) - from);
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    // Base64 decoding: each character appends 6 bits, and once 8 or more are pending the top 8 are
    // emitted as a byte and the count drops by 8. For example, 4 characters give 24 bits, which is
    // 3 bytes. Decoding stops at the first character outside the alphabet, such as '=' padding.
    for (char c : text) {
        const std::size_t v = kAlphabet.find(c);
        if (v == std::string::npos) break;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
    }
    auto loaded = imaging::LoadPicturesFromMemory(bytes.data(), bytes.size(), "p.jpg");
    // A block that does not load as a picture gives {0, 0}, so it fails the size comparison
    // instead of indexing an empty result.
    if (loaded.empty()) return {0, 0};
    return {loaded[0].picture.Width(), loaded[0].picture.Height()};
}

// The page is the template with its marker replaced by the picture data blocks and the show
// description, and the rest of the template kept after a newline. The temporary package is removed
// and the status panel is cleared.
TEST(ExportWebPage, FillsTheTemplateBesideTheEditorAndLeavesNoPackage) {
    TempRoot root;
    const std::string programs = root / "bin/";
    fs::create_directories(programs);
    // The template holds the marker where the show goes, plus a trailing script that must come
    // through unchanged.
    std::ofstream(programs + "quorvane-web-page.html") << "<html><!--QV-SHOW--><script>x</script>";
    // The fixture is given this folder as the programs folder, where the template is looked up.
    FormFixture f{{}, programs};
    test::WritePicture(root / "a.jpg", 10, 8);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();

    const std::string out = root / "My Slideshow.html";
    // The answers are taken in the order the dialogs appear: first the options dialog, then the
    // save dialog.
    f.dialogs.modalAnswers.push_back(Accept);
    f.dialogs.saveAnswers.push_back(out);
    f.form->bt_ExportWebPage->click();
    // The assertion stops the test before the page is read if the export reported anything other
    // than the single "created" line.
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

// The programs folder is never created, so the template is missing. The one message must name the
// full template path, and neither the page nor the package may be left behind.
TEST(ExportWebPage, WithoutTheTemplateSaysWhatIsMissing) {
    TempRoot root;
    FormFixture f{{}, root / "bin/"};
    test::WritePicture(root / "a.jpg", 10, 8);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();
    f.dialogs.modalAnswers.push_back(Accept);
    f.dialogs.saveAnswers.push_back(root / "x.html");
    f.form->bt_ExportWebPage->click();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find(root / "bin/quorvane-web-page.html"), std::string::npos)
        << f.host.messages[0];
    EXPECT_FALSE(fs::exists(root / "x.html"));
    EXPECT_FALSE(fs::exists(f.form->WorkFolder() + "QVP.qve"));
}

// The reduce choice: automatic at first, then what was chosen last; a
// large picture of a small show goes in as it is unless told "always".
TEST(ExportWebPage, ReducesPicturesAsChosenAndKeepsTheChoice) {
    TempRoot root;
    const std::string programs = root / "bin/";
    fs::create_directories(programs);
    std::ofstream(programs + "quorvane-web-page.html") << "<html><!--QV-SHOW-->";
    FormFixture f{{}, programs};
    // At 2400 x 1200 the picture is wider than 1920, so "always" reduces it to 1920 x 960, which
    // keeps the 2 : 1 shape.
    test::WritePicture(root / "a.jpg", 2400, 1200);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();

    const struct {
        int choice;  // the box's item: automatic, always, never
        std::pair<int, int> size;
    } cases[] = {
        {0, {2400, 1200}},  // 50 MB or less: as it is
        {1, {1920, 960}},
        {2, {2400, 1200}},
    };
    int last = 0;       // automatic until something else is chosen
    int opened = -1;    // the box's item when the dialog opened
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const std::string out = root / ("page" + std::to_string(c.choice) + ".html");
        // The answer captures c and opened by reference, which is sound because it runs inside the
        // click below, while c is still alive. It reads the box before Choose changes it.
        f.dialogs.modalAnswers.push_back([&](QDialog& d) {
            opened = static_cast<WebPageOptionsDialog&>(d).ReduceBox->currentIndex();
            Choose(c.choice)(d);
        });
        f.dialogs.saveAnswers.push_back(out);
        f.form->bt_ExportWebPage->click();
        EXPECT_EQ(opened, last) << "the dialog opens with the last choice";
        // The size is read back from the written page's first data block, not from the source
        // picture.
        EXPECT_EQ(FirstPictureSize(test::ReadAll(out)), c.size);
        last = c.choice;
    }
}

// No modal answer is queued, so the options dialog is left unaccepted. The export must then stop
// before the save dialog, any writing and any message.
TEST(ExportWebPage, CancelledOptionsAskForNoFileAndWriteNothing) {
    TempRoot root;
    const std::string programs = root / "bin/";
    fs::create_directories(programs);
    std::ofstream(programs + "quorvane-web-page.html") << "<html><!--QV-SHOW-->";
    FormFixture f{{}, programs};
    test::WritePicture(root / "a.jpg", 10, 8);
    f.Show();
    f.dialogs.openAnswers.push_back({root / "a.jpg"});
    f.form->btnOpenImage->click();
    // The number of file dialogs asked so far is recorded, so that only dialogs asked by this
    // click are counted.
    const std::size_t asked = f.dialogs.asked.size();
    f.dialogs.saveAnswers.push_back(root / "x.html");
    f.form->bt_ExportWebPage->click();  // the options dialog is not accepted
    EXPECT_EQ(f.dialogs.modal.size(), 1u);
    EXPECT_EQ(f.dialogs.asked.size(), asked) << "no save dialog";
    EXPECT_FALSE(fs::exists(root / "x.html"));
    EXPECT_TRUE(f.host.messages.empty());
}

}  // namespace
}  // namespace qv::editor
