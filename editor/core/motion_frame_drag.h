#pragma once
// Editing a picture's motion frames with the mouse: which frame a point
// grips (its body to move it, its bottom-right corner to size it) and where
// a drag takes it. Points and frames are in fractions of the picture; a
// frame stays inside the picture and never smaller than kMinFrameSide.

#include "common/slide_settings.h"

namespace qv::editor {

inline constexpr double kMinFrameSide = 0.05;

enum class FrameGrip { kNone, kMove, kResize };

struct FrameHit {
    int frame = -1;  // 0 the start frame, 1 the end frame, -1 none
    FrameGrip grip = FrameGrip::kNone;
};

// The frame under (x, y): a corner within (cornerX, cornerY) of a frame's
// bottom-right corner sizes it, a point inside moves it. The end frame is
// looked at first (it is drawn over the start frame).
FrameHit HitFrame(const FrameRect frames[2], double x, double y, double cornerX, double cornerY);

// `from` moved or sized by (dx, dy), kept inside the picture.
FrameRect DragFrame(const FrameRect& from, FrameGrip grip, double dx, double dy);

}  // namespace qv::editor
