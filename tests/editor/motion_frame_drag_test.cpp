// Dragging motion frames: what a point grips, and where a drag takes a frame
// (always inside the picture, never below the smallest side).

#include <gtest/gtest.h>

#include "editor/core/motion_frame_drag.h"

namespace qv::editor {
namespace {

TEST(MotionFrameDrag, CornersSizeBodiesMoveAndTheEndFrameComesFirst) {
    const FrameRect frames[2] = {{0.0, 0.0, 1.0, 1.0}, {0.25, 0.25, 0.5, 0.5}};
    const struct {
        double x, y;
        int frame;
        FrameGrip grip;
    } cases[] = {
        {0.5, 0.5, 1, FrameGrip::kMove},      // inside both: the end frame
        {0.1, 0.1, 0, FrameGrip::kMove},      // the start frame alone
        {0.75, 0.75, 1, FrameGrip::kResize},  // the end frame's corner
        {0.99, 0.995, 0, FrameGrip::kResize},  // the start frame's corner
        {1.2, 0.5, -1, FrameGrip::kNone},
    };
    for (const auto& c : cases) {
        const FrameHit hit = HitFrame(frames, c.x, c.y, 0.02, 0.02);
        EXPECT_EQ(hit.frame, c.frame) << c.x << "," << c.y;
        EXPECT_EQ(hit.grip, c.grip) << c.x << "," << c.y;
    }
}

TEST(MotionFrameDrag, DragsStayInsideThePicture) {
    const FrameRect f{0.25, 0.25, 0.5, 0.5};
    const struct {
        FrameGrip grip;
        double dx, dy;
        FrameRect expected;
    } cases[] = {
        {FrameGrip::kMove, 0.1, -0.05, {0.35, 0.2, 0.5, 0.5}},
        {FrameGrip::kMove, 0.9, -0.9, {0.5, 0.0, 0.5, 0.5}},     // stopped at the edges
        {FrameGrip::kResize, 0.1, 0.2, {0.25, 0.25, 0.6, 0.7}},
        {FrameGrip::kResize, 0.9, 0.9, {0.25, 0.25, 0.75, 0.75}},  // up to the edges
        {FrameGrip::kResize, -0.9, -0.9, {0.25, 0.25, kMinFrameSide, kMinFrameSide}},
        {FrameGrip::kNone, 0.3, 0.3, f},
    };
    for (const auto& c : cases) {
        const FrameRect r = DragFrame(f, c.grip, c.dx, c.dy);
        EXPECT_NEAR(r.x, c.expected.x, 1e-12);
        EXPECT_NEAR(r.y, c.expected.y, 1e-12);
        EXPECT_NEAR(r.w, c.expected.w, 1e-12);
        EXPECT_NEAR(r.h, c.expected.h, 1e-12);
    }
    // A frame beyond the picture (typed in) is brought inside by any drag.
    const FrameRect outside = DragFrame({0.8, 0.9, 0.5, 2.0}, FrameGrip::kMove, 0, 0);
    EXPECT_NEAR(outside.x + outside.w, 1.0, 1e-12);
    EXPECT_EQ(outside.h, 1.0);
    EXPECT_EQ(outside.y, 0.0);
}

}  // namespace
}  // namespace qv::editor
