#pragma once
// Effects made of a few triangles or diamonds whose corners move with the
// progress: corner and edge wipes, diagonal sweeps, starbursts, arrows, bow
// ties, diagonal crosses and diamond wipes (133 to 138, 141, 142, 171 to 178,
// 181, 182).

#include "transitions/effect.h"

namespace qv::fx {

// The routine of effect `Number`; instantiated for the numbers above only.
template <int Number>
void PolygonFigureEffect(const EffectArgs& args);

}  // namespace qv::fx
