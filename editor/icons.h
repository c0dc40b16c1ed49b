#pragma once
// The program's own pictures, drawn in code: the tool bar glyphs and the
// program icon.
#include <QPainter>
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

// The program icon and the slideshow file icon drawn on a 128 × 128 canvas
// of any device (pixmaps of each size, and SVG for the desktop's icon theme).
void DrawProgramIcon(QPainter& p);
void DrawSlideshowFileIcon(QPainter& p);

}  // namespace qv::editor
