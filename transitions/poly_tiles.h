#pragma once
// Grids of growing tiles: squares (113), downward triangles (114), diamonds
// (116), and the right-angled triangles of the Triangular Wipe (184).

#include "transitions/effect.h"

namespace qv::fx {

// Tiles per axis of the Triangular Wipe for a picture whose longer side is
// `longer_side` pixels.
int TriangularWipeTiles(int longer_side);

template <int Number>
void TileEffect(const EffectArgs& args);

}  // namespace qv::fx
