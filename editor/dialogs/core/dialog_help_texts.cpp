/*
 * Builds each help text for the Add Text and Color Correction dialogs once, on its first call,
 * into a function-local static and returns a reference to it, so every caller shares that one copy
 * for the rest of the run. Most texts are a title line followed by body lines, assembled by
 * TitleAndLines. The Color Correction text is spelled out piece by piece because it mixes styles
 * within one line.
 */
#include "editor/dialogs/core/dialog_help_texts.h"

namespace qv::editor {
namespace {

// A title line followed by body lines, each a line of its own.
HelpText TitleAndLines(std::string title, std::initializer_list<std::string> lines) {
    // The trailing true gives each entry a line of its own, so the title heads the text and each
    // body line follows below it.
    HelpText text{{std::move(title), HelpStyle::kTitle, true}};
    for (const std::string& line : lines) text.push_back({line, HelpStyle::kBody, true});
    return text;
}

}  // namespace

const HelpText& TextFormOpeningHelp() {
    static const HelpText text =
        TitleAndLines("Окно \"Добавить текст к изображению\".",
                      {"Используйте соответствующие опции для выбора атрибутов текста."});
    return text;
}

const HelpText& TextImageHelp() {
    static const HelpText text =
        TitleAndLines("Edit Text", {"Double click selected text for editing.", "Enter text."});
    return text;
}

const HelpText& NewTextHelp() {
    static const HelpText text =
        TitleAndLines("New", {"Click this button to add new text object."});
    return text;
}

const HelpText& RemoveTextHelp() {
    static const HelpText text =
        TitleAndLines("Remove", {"Click this button to remove selected text object."});
    return text;
}

const HelpText& TextFormLeaveHelp() {
    static const HelpText text = TitleAndLines("Window \"Add text to the image\". ",
                                               {"Apply appropriate options for text attributes."});
    return text;
}

const HelpText& ColorFormHelp() {
    // Only the first two pieces carry true. Every later piece carries false, which keeps the
    // emphasised slider names, the commas and the closing words on the line that "Use " starts.
    // The lone space above them stands as a line of its own.
    static const HelpText text = {
        {" ", HelpStyle::kBody, true},
        {"Use ", HelpStyle::kBody, true},
        {"\"Brightness\"", HelpStyle::kEmphasis, false},
        {", ", HelpStyle::kBody, false},
        {"\"Contrast\"", HelpStyle::kEmphasis, false},
        {", ", HelpStyle::kBody, false},
        {"\"Saturation\" ", HelpStyle::kEmphasis, false},
        {"sliders to edit images. ", HelpStyle::kBody, false},
    };
    return text;
}

}  // namespace qv::editor
