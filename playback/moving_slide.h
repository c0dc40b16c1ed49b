#pragma once
// A picture on the output as it is at one moment of its motion, and the
// transition between two such pictures drawn from coverage: the effect is
// run on a black "before" and a white "after" picture, and each of its frames
// says how much of every pixel is already the new picture. The two pictures
// as they are at that moment are mixed by it, so moving content shows
// through wherever an effect keeps state from one frame to the next.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/imaging/picture.h"
#include "playback/motion.h"

namespace qv::playback {

struct MovingSlide {
    std::shared_ptr<const imaging::Picture> picture;
    std::optional<SlideMotion> motion;  // none: the picture stands still
    double startMs = 0, spanMs = 1;     // the time it is visible, transitions included
};

// The slide's rectangle at `ms` drawn over the whole of `out` (its size
// stays); threads >= 2 splits the rows over a second thread.
void RenderMovingSlide(const MovingSlide& slide, double ms, gdi::Color background,
                       gdi::Bitmap& out, int threads = 1);

// out = before + (after - before) * coverage / 255, per channel; all three
// bitmaps of out's size. threads >= 2 mixes the lower half of the rows on a
// second thread (the same bytes either way).
void MixByCoverage(const gdi::Bitmap& before, const gdi::Bitmap& after,
                   const gdi::Bitmap& coverage, gdi::Bitmap& out, int threads = 1);

}  // namespace qv::playback
