#pragma once
// The program's own pictures, drawn in code: the tool bar glyphs and the
// program icon.
#include <QPixmap>

namespace qv::editor {

enum class ToolGlyph {
    kAddImages,
    kAddSongs,
    kRun,
    kOpen,
    kSave,
    kCreateExe,
    kExportVideo,
    kExportWebPage,
    kClearAll,
    kAbout,
    kHelp,
    kExit
};

// A 32 × 32 tool bar glyph.
QPixmap ToolBarGlyph(ToolGlyph glyph);

// The program icon: a framed landscape slide with a play mark.
QPixmap ProgramIcon(int size = 128);

}  // namespace qv::editor
