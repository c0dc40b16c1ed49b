/*
 * Turns a slide's motion into the source rectangle drawn at each moment. FrameOnOutput widens a
 * fractional frame to the output's aspect and pushes it back inside the picture. MotionAt
 * interpolates between two such rectangles in eased time. AutomaticMotion builds a start and an
 * end frame from the seed, the index and the sizes alone. MotionOfSlide picks the picture's own
 * motion, else the automatic one.
 */
#include "playback/motion.h"

#include <algorithm>
#include <cmath>

#include "playback/plain_power.h"
#include "transitions/random.h"

namespace qv::playback {
namespace {

// One axis of the shift inside the picture: kept inside where it fits,
// centred where it does not.
double Inside(double start, double length, double size) {
    // Longer than the picture on this axis: the shift is negative, leaving equal overhang on both
    // sides. Example: length 1200 in size 1000 gives -100.
    if (length > size) return (size - length) / 2;
    // The frame fits here, so size - length is not negative and the clamp keeps both edges within
    // [0, size].
    return std::clamp(start, 0.0, size - length);
}

}  // namespace

gdi::SourceRect FrameOnOutput(const FrameRect& frame, int pw, int ph, int ow, int oh) {
    double w = frame.w * pw, h = frame.h * ph;
    const double cx = (frame.x + frame.w / 2) * pw, cy = (frame.y + frame.h / 2) * ph;
    // The narrower side grows about the centre until w / h is the output's aspect. Example: a 0.5
    // x 0.5 frame of a 2000 x 1000 picture on 16:9 is 1000 x 500, ratio 2 > 1.78, so h becomes
    // 1000 / 1.78 = 562.5.
    const double aspect = static_cast<double>(ow) / oh;
    if (w / h < aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {Inside(cx - w / 2, w, pw), Inside(cy - h / 2, h, ph), w, h};
}

double EasedTime(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Example: smooth easing at t = 0.25 gives 0.15625, and at 0.5 gives 0.5.
    return ease == Ease::kSmooth ? t * t * (3 - 2 * t) : t;
}

gdi::SourceRect MotionAt(const Motion& motion, Ease ease, int pw, int ph, int ow, int oh,
                         double t) {
    const gdi::SourceRect a = FrameOnOutput(motion.start, pw, ph, ow, oh);
    const gdi::SourceRect b = FrameOnOutput(motion.end, pw, ph, ow, oh);
    const double e = EasedTime(ease, t);
    // Centres move linearly in the eased time. Sizes move geometrically: halfway from width 1000
    // to 800 under linear easing the width is 1000 * sqrt(0.8) = 894.4, not 900.
    const double cx = a.x + a.w / 2 + e * (b.x + b.w / 2 - a.x - a.w / 2);
    const double cy = a.y + a.h / 2 + e * (b.y + b.h / 2 - a.y - a.h / 2);
    // Plain arithmetic rather than std::pow, so every target gets the same rectangle.
    const double w = a.w * PlainPower(b.w / a.w, e), h = a.h * PlainPower(b.h / a.h, e);
    return {cx - w / 2, cy - h / 2, w, h};
}

Motion AutomaticMotion(uint32_t seed, int index, int pw, int ph, int ow, int oh) {
    // The index is multiplied with unsigned wraparound before being added, so neighbouring indices
    // give unrelated seeds.
    RandomGenerator random(seed + static_cast<uint32_t>(index) * 2654435761u);
    random.Next(1);  // one step mixes the index into every bit
    const double pictureAspect = static_cast<double>(pw) / ph;
    const double outputAspect = static_cast<double>(ow) / oh;
    // The direction is drawn first, whatever the branch; only the zoom branch draws two more
    // values.
    const bool reverse = random.Below(2) == 1;
    Motion m;
    constexpr double kLong = 1.3;  // how much longer than the output a panorama is
    // Panorama: the frame has the full height and the output's share of the width, panned edge to
    // edge. Example: 3:1 on 16:9 gives w = 0.593 and an end x of 0.407.
    if (pictureAspect > outputAspect * kLong) {
        const double w = outputAspect / pictureAspect;
        m.start = {0, 0, w, 1};
        m.end = {1 - w, 0, w, 1};
    } else if (pictureAspect * kLong < outputAspect && pictureAspect < 1) {
        // A portrait narrower than the output by the same factor gets the full width and pans top
        // to bottom.
        const double h = pictureAspect / outputAspect;
        m.start = {0, 0, 1, h};
        m.end = {0, 1 - h, 1, h};
    } else {
        // A zoom between the whole picture and a frame of side 1/1.15 = 0.87; its corner is placed
        // in 1/1000 steps across the remaining 0.13.
        const double side = 1 / 1.15;
        const double x = random.Below(1001) / 1000.0 * (1 - side);
        const double y = random.Below(1001) / 1000.0 * (1 - side);
        m.start = {0, 0, 1, 1};
        m.end = {x, y, side, side};
    }
    // Reversed: pans the other way, or zooms out instead of in.
    if (reverse) std::swap(m.start, m.end);
    return m;
}

std::optional<SlideMotion> MotionOfSlide(const SlideSettingsList& slides, int index, int pw,
                                         int ph, int ow, int oh) {
    const SlideSettings s = slides.At(static_cast<size_t>(index));
    const Ease ease = s.ease.value_or(Ease::kLinear);
    if (s.motion) return SlideMotion{*s.motion, ease};
    if (slides.autoMotionSeed && pw > 0 && ph > 0 && ow > 0 && oh > 0)
        return SlideMotion{AutomaticMotion(*slides.autoMotionSeed, index, pw, ph, ow, oh), ease};
    return std::nullopt;
}

}  // namespace qv::playback
