#pragma once
// Random figures: square boxes (185), hearts (192), five- and six-pointed
// stars (193, 194) and explosions (195) that pop up on a grid. Each figure
// has its own random number, drawn from the generator seeded with the
// transition's handle, so a figure appears at a fixed moment and stays; the
// generator's state is restored afterwards.

#include <vector>

#include "platform/gdi/types.h"
#include "transitions/effect.h"

namespace qv::fx {

// The centres of the figures chosen at the progress percent, in grid order,
// and their half size. `number` is one of the effects above.
struct RandomFigures {
    std::vector<gdi::Point> centres;
    int half_size = 0;
};
RandomFigures ChooseRandomFigures(int number, const EffectArgs& args);

template <int Number>
void RandomShapeEffect(const EffectArgs& args);

}  // namespace qv::fx
