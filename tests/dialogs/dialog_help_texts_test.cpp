/*
 * Checks the help texts shown by the picture dialogs. Each text is a list of runs whose plain form
 * joins the runs. The text-form texts start with a title run, and every later run is a body run on
 * its own line. The colour dialog's text instead marks the three slider names as emphasis runs.
 */
#include "editor/dialogs/core/dialog_help_texts.h"

#include <gtest/gtest.h>

namespace qv::editor {
namespace {

TEST(DialogHelpTexts, TitleLineThenBodyLines) {
    const struct {
        const HelpText& text;
        std::string plain;
    } cases[] = {
        {TextFormOpeningHelp(),
         "Окно \"Добавить текст к изображению\".\n"
         "Используйте соответствующие опции для выбора атрибутов текста."},
        {TextImageHelp(), "Edit Text\nDouble click selected text for editing.\nEnter text."},
        {NewTextHelp(), "New\nClick this button to add new text object."},
        {RemoveTextHelp(), "Remove\nClick this button to remove selected text object."},
        {TextFormLeaveHelp(),
         "Window \"Add text to the image\". \nApply appropriate options for text attributes."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainHelpText(c.text), c.plain);
        EXPECT_EQ(c.text.front().style, HelpStyle::kTitle);
        // Every run after the first must be a body run that starts a new line, which is why each
        // expected plain string has one line per run.
        for (size_t i = 1; i < c.text.size(); ++i) {
            EXPECT_EQ(c.text[i].style, HelpStyle::kBody);
            EXPECT_TRUE(c.text[i].newLine);
        }
    }
}

TEST(DialogHelpTexts, ColourDialogEmphasisesTheSliderNames) {
    const HelpText& text = ColorFormHelp();
    EXPECT_EQ(PlainHelpText(text),
              " \nUse \"Brightness\", \"Contrast\", \"Saturation\" sliders to edit images. ");
    std::vector<std::string> emphasised;
    for (const HelpRun& run : text)
        if (run.style == HelpStyle::kEmphasis) emphasised.push_back(run.text);
    // The third name's run carries the trailing space, so emphasis runs are compared with their
    // exact text, untrimmed.
    EXPECT_EQ(emphasised,
              (std::vector<std::string>{"\"Brightness\"", "\"Contrast\"", "\"Saturation\" "}));
}

}  // namespace
}  // namespace qv::editor
