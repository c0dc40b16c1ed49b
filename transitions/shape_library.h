#pragma once
// The shape library: turns a shape number and a box into a region.
//
//   0  five-pointed star            box made square
//   1  six-pointed star             box made square
//   6  lightning bolt               width limited to the height, centred
//   8  explosion                    box unchanged
//   9  explosion turned by 180°     box unchanged
//   10 cross                        width limited to 0.75 of the height, centred
//   15 heart                        box made square
//
// The stars, the bolt and the explosions are polygons given in the unit
// square; the cross is two bars; the heart is two lobes, a triangle and the
// notch between the lobes.

#include "platform/gdi/region.h"

namespace qv::fx {

enum Shape : int {
    kFivePointedStar = 0,
    kSixPointedStar = 1,
    kLightningBolt = 6,
    kExplosion = 8,
    kTurnedExplosion = 9,
    kCross = 10,
    kHeart = 15,
};

// The figure of the shape in the box with its top left corner at (x, y) and
// the size w x h. Throws std::invalid_argument for an unknown shape.
gdi::Region ShapeRegion(int shape, int x, int y, int w, int h);

}  // namespace qv::fx
