#pragma once
// The small pictures above the Color Correction sliders.
#include <QPixmap>

namespace qv::editor {

// 0 brightness (a sun), 1 contrast (a half-dark disc), 2 saturation (a
// three-colour disc); 40 x 20 pixels.
QPixmap SliderGlyph(int which);

}  // namespace qv::editor
