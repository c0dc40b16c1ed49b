#include "transitions/poly_figures.h"
#include "transitions/poly_rotations.h"
#include "transitions/poly_sweeps.h"
#include "transitions/poly_tiles.h"
#include "transitions/poly_zigzag.h"
#include "transitions/registry.h"
#include "transitions/shape_grids.h"
#include "transitions/shape_random.h"
#include "transitions/shape_wipes.h"

namespace qv::fx {
namespace {

constexpr EffectBinding kBindings[] = {
    {113, TileEffect<113>},           // Expanding Rectangles
    {114, TileEffect<114>},           // Expanding Triangles
    {115, ShapeGridEffect<115>},      // Expanding Circles
    {116, TileEffect<116>},           // Expanding Diamonds
    {117, ShapeWipeEffect<117>},      // Circular Wipe from Center
    {118, ShapeWipeEffect<118>},      // Circular Wipe to Center
    {133, PolygonFigureEffect<133>},  // Wipe diagonal from Top Left
    {134, PolygonFigureEffect<134>},  // Wipe diagonal from Top Right
    {135, PolygonFigureEffect<135>},  // Wipe diagonal from Bottom Left
    {136, PolygonFigureEffect<136>},  // Wipe diagonal from Bottom Right
    {137, PolygonFigureEffect<137>},  // Diagonal Sweep Clockwise
    {138, PolygonFigureEffect<138>},  // Diagonal Sweep Counter-Clockwise
    {139, SweepEffect<139>},          // Sweep Clockwise
    {140, SweepEffect<140>},          // Sweep Counter-Clockwise
    {141, PolygonFigureEffect<141>},  // Starburst Clockwise
    {142, PolygonFigureEffect<142>},  // Starburst Counter-Clockwise
    {143, RotationEffect<143>},       // Rotational Rectangle Clockwise
    {144, RotationEffect<144>},       // Rotational Rectangle Counter-Clockwise
    {145, RotationEffect<145>},       // Rotational Star Clockwise
    {146, RotationEffect<146>},       // Rotational Star Counter-Clockwise
    {169, RotationEffect<169>},       // Spiralling Rectangle Clockwise
    {170, RotationEffect<170>},       // Spiralling Rectangle Counter-Clockwise
    {171, PolygonFigureEffect<171>},  // Arrow Wipe from Left
    {172, PolygonFigureEffect<172>},  // Arrow Wipe from Right
    {173, PolygonFigureEffect<173>},  // Arrow Wipe from Top
    {174, PolygonFigureEffect<174>},  // Arrow Wipe from Bottom
    {175, PolygonFigureEffect<175>},  // Horizontal Bow Tie Wipe
    {176, PolygonFigureEffect<176>},  // Vertical Bow Tie Wipe
    {177, PolygonFigureEffect<177>},  // Diagonal Cross from Center
    {178, PolygonFigureEffect<178>},  // Diagonal Cross to Center
    {179, ZigzagEffect<179>},         // Zigzag Wipe from Horizon
    {180, ZigzagEffect<180>},         // Zigzag Wipe from Vertical Center
    {181, PolygonFigureEffect<181>},  // Diamond Wipe from Center
    {182, PolygonFigureEffect<182>},  // Diamond Wipe to Center
    {183, ShapeWipeEffect<183>},      // Diamond Wipe In and Out
    {184, TileEffect<184>},           // Triangular Wipe
    {185, RandomShapeEffect<185>},    // Random Big Boxes
    {190, ZigzagEffect<190>},         // Zigzag Wipe To Horizon
    {191, ZigzagEffect<191>},         // Zigzag Wipe To Vertical Center
    {192, RandomShapeEffect<192>},    // Random Hearts
    {193, RandomShapeEffect<193>},    // Random 5 Pointed Stars
    {194, RandomShapeEffect<194>},    // Random 6 Pointed Stars
    {195, RandomShapeEffect<195>},    // Random Explosions
    {196, ShapeGridEffect<196>},      // Expanding Hearts
    {197, ShapeGridEffect<197>},      // Expanding 5 Pointed Stars
    {198, ShapeGridEffect<198>},      // Expanding 6 Pointed Stars
    {199, ShapeGridEffect<199>},      // Expanding Explosions
    {200, ShapeGridEffect<200>},      // Expanding Lightning Bolts
    {201, ShapeWipeEffect<201>},      // Heart Wipe from Center
    {202, ShapeWipeEffect<202>},      // Heart Wipe to Center
    {203, ShapeWipeEffect<203>},      // 5 Pointed Star Wipe from Center
    {204, ShapeWipeEffect<204>},      // 5 Pointed Star Wipe to Center
    {205, ShapeWipeEffect<205>},      // 6 Pointed Star Wipe from Center
    {206, ShapeWipeEffect<206>},      // 6 Pointed Star Wipe to Center
    {207, ShapeWipeEffect<207>},      // Explosion Wipe from Center
    {208, ShapeWipeEffect<208>},      // Explosion Wipe to Center
    {209, ShapeWipeEffect<209>},      // Cross Wipe from Center
    {210, ShapeWipeEffect<210>},      // Cross Wipe to Center
    {211, ShapeWipeEffect<211>},      // Heart Wipe In and Out
    {212, ShapeWipeEffect<212>},      // 5 Pointed Star Wipe In and Out
};

}  // namespace

std::span<const EffectBinding> PolygonAndShapeBindings() {
    return kBindings;
}

}  // namespace qv::fx
