#pragma once
// Effects 1 to 30, which work directly on the engine's three pictures:
// blends, wipes, slides, pushes, the two random effects and the centre
// effects.

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "transitions/random.h"

namespace qv::fx {

struct BuiltinFrame {
    const gdi::Bitmap& previous;
    const gdi::Bitmap& next;
    gdi::Bitmap& frame;
    gdi::Canvas& canvas;  // draws into frame
    const std::vector<uint8_t*>& previousRows;
    const std::vector<uint8_t*>& nextRows;
    const std::vector<uint8_t*>& frameRows;
    int width;
    int height;
    int32_t& placed;
    // Where the centre effects drew the shrinking picture on the previous
    // tick (empty before the first): outside it the frame already holds the
    // next picture.
    gdi::Rect& centre;
    gdi::Color background;
    RandomGenerator& random;
};

// Draws the frame of effect 1 to 30 for step s (0 to 1024).
void DrawBuiltinEffect(int effect, BuiltinFrame& f, int32_t s);

// out = a + ((b - a) * s >> 10) per byte, which equals
// (a * (1024 - s) + b * s) >> 10 exactly; 0 <= s <= 1024.
void BlendBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n, int32_t s);

}  // namespace qv::fx
