#pragma once
// Picture motion: where in a picture the view looks at each moment. A
// motion is a start and an end frame (rectangles in fractions of the
// picture); on the output each frame first grows about its centre to the
// output's aspect and is then shifted back inside the picture (centred where
// the picture is too narrow or too low, so the background shows on both
// sides). Between the frames the centre moves linearly in the eased time and
// the size changes geometrically: under linear easing the zoom ratio from
// one frame to the next is constant.

#include <cstdint>
#include <optional>

#include "common/slide_settings.h"
#include "platform/gdi/subpixel_sampler.h"

namespace qv::playback {

// The frame in picture pixels at the output's aspect (the rectangle that is
// drawn over the whole output).
gdi::SourceRect FrameOnOutput(const FrameRect& frame, int pictureWidth, int pictureHeight,
                              int outputWidth, int outputHeight);

// The eased time: linear, or smooth start and stop (3t^2 - 2t^3); t in [0, 1].
double EasedTime(Ease ease, double t);

// The rectangle at time t in [0, 1] of the time the picture is visible.
gdi::SourceRect MotionAt(const Motion& motion, Ease ease, int pictureWidth, int pictureHeight,
                         int outputWidth, int outputHeight, double t);

// The gentle motion automatic motion gives picture `index`: a pan along the
// long side of a panorama or a portrait, otherwise a zoom in or out between
// 100 and 115 %. The same seed and index always give the same motion.
Motion AutomaticMotion(uint32_t seed, int index, int pictureWidth, int pictureHeight,
                       int outputWidth, int outputHeight);

// The motion picture `index` has: its own, else the automatic one when that
// is on, else none (the picture stands still as the view fits it).
struct SlideMotion {
    Motion motion;
    Ease ease = Ease::kLinear;
};
std::optional<SlideMotion> MotionOfSlide(const SlideSettingsList& slides, int index,
                                         int pictureWidth, int pictureHeight, int outputWidth,
                                         int outputHeight);

}  // namespace qv::playback
