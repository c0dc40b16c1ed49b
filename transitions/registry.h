#pragma once
// The effect registry: 212 numbered effects, each with its display name and,
// for numbers 31 to 212, its effect routine. Number 0 (ttNone) is no effect.

#include <cstdint>
#include <span>
#include <string>

#include "transitions/effect.h"

namespace qv::fx {

using TTransitionType = uint8_t;
inline constexpr TTransitionType ttNone = 0;
inline constexpr int kEffectCount = 212;

// The name of effect 1 to 212; nullptr for any other number.
const char* EffectName(int number);
// The routine of effect 31 to 212; nullptr for 1 to 30 (built into the
// engine), for an effect whose routine does not exist, and for other numbers.
EffectRoutine EffectRoutineOf(int number);
// "7. Wipe Right to Left": the number, ". " and the name.
std::string EffectListLine(int number);

// Which routine draws which effect: each family of effects contributes one
// table of bindings.
struct EffectBinding {
    int number;
    EffectRoutine routine;
};
// Rectangle copies, stretches, slides, bands and curves.
std::span<const EffectBinding> RectangleAndBandBindings();
// Polygons, sweeps, rotations and shapes.
std::span<const EffectBinding> PolygonAndShapeBindings();

}  // namespace qv::fx
