#pragma once
// What an effect routine of numbers 31 to 212 receives, and the shared
// arithmetic of the routines.
//
// A routine draws one frame onto `canvas` (the engine's frame, which still
// holds the previous tick's image, so a routine draws only what changes),
// reading the previous and next pictures, for the progress percent p (0 to
// 100). It must leave no clipping region selected. It takes everything it
// needs from its arguments and touches no global state.

#include <cstdint>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/region.h"
#include "transitions/random.h"

namespace qv::fx {

struct EffectArgs {
    gdi::Canvas& canvas;          // the frame; stretch mode already halftone
    const gdi::Bitmap& previous;  // P
    const gdi::Bitmap& next;      // N
    gdi::Rect rect;               // (0, 0, W, H)
    int percent;                  // p, 0 to 100
    RandomGenerator& random;      // the program's generator
    uint32_t handle;              // fixed for one transition, new for the next
};

using EffectRoutine = void (*)(const EffectArgs& args);

// a * b / c with a 64-bit intermediate, rounded to nearest, halves away
// from zero (c != 0).
int MulDiv(int64_t a, int64_t b, int64_t c);

// Nearest whole number, halves to the even neighbour.
int64_t RoundHalfEven(double v);

// The partial width and height for p that keep the rectangle's aspect,
// measured along the longer side first; (W, H) at p = 100.
struct ProgressSize {
    int pw;
    int ph;
};
ProgressSize ProgressSizeOf(int width, int height, int percent);

// Selects the region as the frame's clipping region, copies the whole next
// picture at (0, 0) and selects no clipping region again, also on failure.
void RevealRegion(const EffectArgs& args, const gdi::Region& region);

}  // namespace qv::fx
