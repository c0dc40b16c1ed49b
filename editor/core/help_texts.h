#pragma once
// The texts of the Magic Help panel. A text is a list of runs; each run has
// a style and either starts a new line or continues the current one.
//
// Shape of every text: the title (style kTitle); a line holding one blank;
// the paragraphs (style kBody), a line holding one blank between two; an
// emphasised run (kEmphasis) and the run after it continue their line.
#include <string>
#include <string_view>
#include <vector>

namespace qv::editor {

enum class HelpStyle { kBody = 0, kTitle = 1, kEmphasis = 2 };

struct HelpRun {
    std::string text;
    HelpStyle style;
    bool newLine;
    bool operator==(const HelpRun&) const = default;
};

using HelpText = std::vector<HelpRun>;

// Shown when the window is created and whenever the mouse leaves a control.
const HelpText& DefaultHelpText();

// The text of a control by its component name ("bt_Help", "CheckBox3" ...);
// nullptr for a control without a text of its own.
const HelpText* ControlHelpText(std::string_view component);

// The component names that have a text, in the order of the panel's table.
std::vector<std::string> ComponentsWithHelp();

// The text as plain lines (runs of one line joined), for tests and tools.
std::string PlainHelpText(const HelpText& text);

}  // namespace qv::editor
