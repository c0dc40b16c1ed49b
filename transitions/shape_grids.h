#pragma once
// Expanding figures on a grid: circles (115), hearts (196), five- and
// six-pointed stars (197, 198), explosions (199) and lightning bolts (200)
// that grow around fixed centres.

#include "transitions/effect.h"

namespace qv::fx {

template <int Number>
void ShapeGridEffect(const EffectArgs& args);

}  // namespace qv::fx
