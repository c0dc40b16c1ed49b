#pragma once
// Sweeps: a sector from the centre that turns out from twelve o'clock,
// clockwise (139) or counter-clockwise (140).

#include <vector>

#include "platform/gdi/types.h"
#include "transitions/effect.h"

namespace qv::fx {

// The sector's polygon: the centre, then p points on the circle through the
// corners, 3.6 degrees apart, turning by `direction` (+1 clockwise, -1
// counter-clockwise).
std::vector<gdi::Point> SweepPolygon(int width, int height, int percent, int direction);

template <int Number>
void SweepEffect(const EffectArgs& args);

}  // namespace qv::fx
