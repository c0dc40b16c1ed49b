#pragma once
// The help panel texts of the Add Text and Color Correction dialogs.
#include "editor/core/help_texts.h"

namespace qv::editor {

// Add Text: on opening (in Russian), while the pointer is over the picture,
// over "New", over "Remove", and after it leaves one of those three.
const HelpText& TextFormOpeningHelp();
const HelpText& TextImageHelp();
const HelpText& NewTextHelp();
const HelpText& RemoveTextHelp();
const HelpText& TextFormLeaveHelp();

// Color Correction: on opening.
const HelpText& ColorFormHelp();

}  // namespace qv::editor
