/*
 * Checks the help text data without a window. Every text is a list of HelpRun values: the first is
 * a title, the second a blank-line run, and body or emphasis runs follow. ExpectPanelShape
 * enforces that shape for the default text and for each control listed by ComponentsWithHelp.
 * Other tests pin the exact plain text of some entries, count paragraphs and emphasised runs, and
 * check which names have no text.
 */
#include "editor/core/help_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::editor {
namespace {

// Every text: title, a blank line, paragraphs separated by blank lines; an
// emphasised run and the run after it continue their line.
void ExpectPanelShape(const HelpText& text, const std::string& name) {
    // Tags every failure below with the text's name, because one helper checks many texts.
    SCOPED_TRACE(name);
    // Three runs is the least a text can hold: the title, the blank line, and one paragraph.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0].style, HelpStyle::kTitle);
    EXPECT_TRUE(text[0].newLine);
    // A blank line is a single space in body style that starts a new line, the same run the panel
    // shows as " ".
    EXPECT_EQ(text[1], (HelpRun{" ", HelpStyle::kBody, true}));
    for (size_t i = 2; i < text.size(); ++i) {
        EXPECT_NE(text[i].style, HelpStyle::kTitle);
        // An emphasised run, and the run after it if there is one, must stay on the current line,
        // so emphasis sits inside a paragraph instead of opening one.
        if (text[i].style == HelpStyle::kEmphasis) {
            EXPECT_FALSE(text[i].newLine);
            if (i + 1 < text.size()) {
                EXPECT_FALSE(text[i + 1].newLine);
            }
        }
    }
    // The first paragraph starts on its own line, and a text may not end with a blank-line run.
    EXPECT_TRUE(text[2].newLine);
    EXPECT_NE(text.back().text, " ");
}

TEST(HelpTextsTest, EveryTextHasThePanelsShape) {
    ExpectPanelShape(DefaultHelpText(), "default");
    for (const std::string& name : ComponentsWithHelp()) {
        const HelpText* text = ControlHelpText(name);
        ASSERT_NE(text, nullptr) << name;
        ExpectPanelShape(*text, name);
    }
}

// The expected strings keep the trailing spaces and the lone-space blank lines exactly, so any
// stray or missing space fails.
TEST(HelpTextsTest, TextsReadExactlyBlanksIncluded) {
    EXPECT_EQ(PlainHelpText(*ControlHelpText("bt_RunSlideshow")),
              "Run Slideshow \n \nClick this button to start slideshow. \n \n"
              "To exit slideshow, press \"Esc\".");
    EXPECT_EQ(
        PlainHelpText(*ControlHelpText("bt_FullScreen")),
        "Full Screen\n \nClick this button to view selected image in the full screen.\n \n"
        "Or double click image selected in the \"Time Line\" .\n \nTo exit mode, press \"Esc\".");
    EXPECT_EQ(
        PlainHelpText(*ControlHelpText("btnOpenImage")),
        "Add Image(s)... \n \nClick this button to add one or multiple images to the slideshow. ");
    EXPECT_EQ(
        PlainHelpText(DefaultHelpText()),
        "Quorvane 2 \n \n\u2013 PC software product for creating beautiful slideshows, which can "
        "consist of almost limitless number of image files. \n \nInterface of Quorvane 2 is very "
        "easy to use. \n \nAmateur PC users, professional photographers and people of all "
        "specialties can work with this program without any difficulties. \n \nNo additional "
        "program, not even Quorvane 2 itself, is needed to run a gathered slideshow, except a "
        "produced executable file.");
}

TEST(HelpTextsTest, CreateExeSaysWhatIsTrueHere) {
    const std::string text = PlainHelpText(*ControlHelpText("bt_CreateExe"));
    EXPECT_EQ(text,
              "Create EXE file... \n \nClick this button to create a slideshow program: one file "
              "that plays the slideshow on any Linux desktop, without this editor.");
    // None of these words may appear anywhere in the export text.
    for (const char* stale : {"Windows", "*.exe", "PC"})
        EXPECT_EQ(text.find(stale), std::string::npos) << stale;
}

TEST(HelpTextsTest, TimeLineTextHasFiveParagraphsAndFourEmphasisedRuns) {
    const HelpText& text = *ControlHelpText("ThumbStrip1");
    // Blank runs are counted from index 2, skipping the one after the title; each separates two
    // paragraphs, so 4 blanks make 5 paragraphs.
    const auto blanks =
        std::count(text.begin() + 2, text.end(), HelpRun{" ", HelpStyle::kBody, true});
    const auto emphasised = std::count_if(
        text.begin(), text.end(), [](const HelpRun& r) { return r.style == HelpStyle::kEmphasis; });
    EXPECT_EQ(blanks + 1, 5);
    EXPECT_EQ(emphasised, 4);
    EXPECT_EQ(text.back().text, ".");
    // The last emphasised run ends the text except for the closing "." run.
    EXPECT_EQ(text[text.size() - 2], (HelpRun{"\"Remove All\" ", HelpStyle::kEmphasis, false}));
}

// ControlHelpText returns null for these controls and also for an unknown name.
TEST(HelpTextsTest, ListsVolumeAndPlayHaveNoTextOfTheirOwn) {
    for (const char* name : {"ListBox1", "ListBox2", "ListBox3", "VolumeBar", "bt_Play", "Unknown"})
        EXPECT_EQ(ControlHelpText(name), nullptr) << name;
}

}  // namespace
}  // namespace qv::editor
