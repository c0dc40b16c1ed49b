#pragma once
// Rotating figures: a rectangle or a four-pointed star turned about the
// centre (143 to 146), and a rectangle turned about a point that travels
// from the top left to the bottom right corner (169, 170). A full turn over
// the transition, clockwise or counter-clockwise.

#include "transitions/effect.h"

namespace qv::fx {

template <int Number>
void RotationEffect(const EffectArgs& args);

}  // namespace qv::fx
