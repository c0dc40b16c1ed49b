#pragma once
// Zigzag bands: a band of 24 points with two zigzag edges in step, growing
// from the horizon (179) or the vertical centre line (180), or shrinking to
// it with the previous picture drawn inside (190, 191).

#include <vector>

#include "platform/gdi/types.h"
#include "transitions/effect.h"

namespace qv::fx {

// The band's polygon for the progress percent; `vertical` lays it along the
// vertical centre line instead of the horizon.
std::vector<gdi::Point> ZigzagBand(int width, int height, int percent, bool vertical);

template <int Number>
void ZigzagEffect(const EffectArgs& args);

}  // namespace qv::fx
