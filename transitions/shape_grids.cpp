/*
 * Draws the figure grids for effects 115 and 196 to 200. Each effect's row gives a scale and a
 * figure. DrawShapeGrid builds that figure once around the origin, with a radius that grows with
 * progress, and RevealTiles shows it at every centre of a fixed grid.
 */
#include "transitions/shape_grids.h"

#include <algorithm>
#include <vector>

#include "transitions/poly_coverage.h"
#include "transitions/row_lookup.h"
#include "transitions/shape_library.h"

namespace qv::fx {
namespace {

constexpr int kCircle = -1;  // an ellipse, not a library shape

struct Row {
    int number;
    float scale;
    int figure;  // a library shape or kCircle
};

constexpr Row kRows[] = {
    {115, 3.0f, kCircle},         {196, 3.0f, kHeart},     {197, 4.0f, kFivePointedStar},
    {198, 4.0f, kSixPointedStar}, {199, 4.0f, kExplosion}, {200, 6.0f, kLightningBolt},
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no shape grid row for this effect number");
}

// Every figure is the same figure moved to its centre, so one is built and
// copied along the grid.
void DrawShapeGrid(const Row& row, const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int n = std::min(w, h) / 10 + 1;
    // For a 200 by 100 frame, n is 11, and with scale 3 at percent 50, r is MulDiv(33, 50, 200),
    // about 8; the centres lie 22 apart, at x 11 to 209 and y 11 to 99.
    const int r = MulDiv(RoundHalfEven(static_cast<double>(n) * static_cast<double>(row.scale)),
                         args.percent, 200);
    std::vector<gdi::Point> centres;
    for (int i = n; i - n < w; i += 2 * n)
        for (int j = n; j - n < h; j += 2 * n) centres.push_back(gdi::Point{i, j});
    // This is empty only when the width or height is not positive.
    if (centres.empty()) return;
    const gdi::Region figure = row.figure == kCircle
                                   ? gdi::Region::Ellipse(-r, -r, r, r)
                                   : ShapeRegion(row.figure, -r, -r, 2 * r, 2 * r);
    RevealTiles(args, figure, centres);
}

}  // namespace

template <int Number>
void ShapeGridEffect(const EffectArgs& args) {
    static constexpr const Row& row = RowOf(Number);
    DrawShapeGrid(row, args);
}

template void ShapeGridEffect<115>(const EffectArgs&);
template void ShapeGridEffect<196>(const EffectArgs&);
template void ShapeGridEffect<197>(const EffectArgs&);
template void ShapeGridEffect<198>(const EffectArgs&);
template void ShapeGridEffect<199>(const EffectArgs&);
template void ShapeGridEffect<200>(const EffectArgs&);

}  // namespace qv::fx
