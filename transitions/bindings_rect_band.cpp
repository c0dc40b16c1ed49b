#include "transitions/registry.h"

namespace qv::fx {

// Filled in as the rectangle and band effect families arrive.
std::span<const EffectBinding> RectangleAndBandBindings() { return {}; }

}  // namespace qv::fx
