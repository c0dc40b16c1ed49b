/*
 * Decides which motion frame a mouse point grips and where a drag takes that frame, in fractions
 * of the picture. HitFrame is asked at mouse-down and gives a frame index and a grip; DragFrame
 * then takes the frame as it was and the offset so far, and returns a frame kept inside the
 * picture and no smaller than kMinFrameSide on either side.
 */
#include "editor/core/motion_frame_drag.h"

#include <algorithm>
#include <cmath>

namespace qv::editor {

FrameHit HitFrame(const FrameRect frames[2], double x, double y, double cornerX, double cornerY) {
    // The corner test runs over both frames before any body test, so a corner of the start frame
    // wins over a point inside the end frame's body.
    for (int i = 1; i >= 0; --i) {
        const FrameRect& f = frames[i];
        if (std::abs(x - (f.x + f.w)) <= cornerX && std::abs(y - (f.y + f.h)) <= cornerY)
            return {i, FrameGrip::kResize};
    }
    for (int i = 1; i >= 0; --i) {
        const FrameRect& f = frames[i];
        if (x >= f.x && x <= f.x + f.w && y >= f.y && y <= f.y + f.h) return {i, FrameGrip::kMove};
    }
    return {};
}

FrameRect DragFrame(const FrameRect& from, FrameGrip grip, double dx, double dy) {
    FrameRect r = from;
    // A frame that came in larger than the picture is first made to fit.
    r.w = std::clamp(r.w, kMinFrameSide, 1.0);
    r.h = std::clamp(r.h, kMinFrameSide, 1.0);
    r.x = std::clamp(r.x, 0.0, 1 - r.w);
    r.y = std::clamp(r.y, 0.0, 1 - r.h);
    if (grip == FrameGrip::kMove) {
        r.x = std::clamp(r.x + dx, 0.0, 1 - r.w);
        r.y = std::clamp(r.y + dy, 0.0, 1 - r.h);
    } else if (grip == FrameGrip::kResize) {
        // The upper bound 1 - r.x keeps the right edge inside the picture; a frame at x 0.8 grows
        // to a width of at most 0.2.
        r.w = std::clamp(r.w + dx, kMinFrameSide, 1 - r.x);
        r.h = std::clamp(r.h + dy, kMinFrameSide, 1 - r.y);
    }
    return r;
}

}  // namespace qv::editor
