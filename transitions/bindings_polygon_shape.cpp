#include "transitions/registry.h"

namespace qv::fx {

// Filled in as the polygon and shape effect families arrive.
std::span<const EffectBinding> PolygonAndShapeBindings() { return {}; }

}  // namespace qv::fx
