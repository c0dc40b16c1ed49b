#pragma once
// Shape wipes: a figure that grows from the centre (117, 201, 203, 205, 207,
// 209), a frame whose figure-shaped hole shrinks to the centre (118, 202,
// 204, 206, 208, 210), and a ring between a growing outer and a shrinking
// inner figure (183, 211, 212).

#include "transitions/effect.h"

namespace qv::fx {

template <int Number>
void ShapeWipeEffect(const EffectArgs& args);

}  // namespace qv::fx
