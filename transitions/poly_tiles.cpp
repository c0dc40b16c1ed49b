/*
 * Draws grid-based tile effects: expanding squares, triangles and diamonds centred on a grid, and
 * a triangular wipe. Squares go into a complex region. Triangles and diamonds are built once as a
 * tile region and handed to RevealTiles with their offsets. TileEffect picks the routine by effect
 * number at compile time.
 */
#include "transitions/poly_tiles.h"

#include <algorithm>
#include <vector>

#include "transitions/complex_region.h"
#include "transitions/poly_coverage.h"
#include "transitions/poly_regions.h"

namespace qv::fx {
namespace {

// Centres at odd multiples of the steps: x = gx, 3gx, ... while x - gx < x_limit,
// and for every x, y = gy, 3gy, ... while y - gy < y_limit (x outer).
std::vector<gdi::Point> GridCentres(int gx, int gy, int x_limit, int y_limit) {
    std::vector<gdi::Point> centres;
    // With gx = 41 and x_limit = 400 the columns are 41, 123, 205, 287 and 369; 451 stops because
    // 451 - 41 = 410 is not below 400. A zero limit gives no centres.
    for (int x = gx; x - gx < x_limit; x += 2 * gx)
        for (int y = gy; y - gy < y_limit; y += 2 * gy) centres.push_back(gdi::Point{x, y});
    return centres;
}

void ExpandingRectangles(const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int g = std::min(w, h) / 10 + 1;
    // At 100 percent a equals g, so squares of side 2g around centres 2g apart just meet.
    const int a = MulDiv(g, args.percent, 100);
    TComplexRegion squares;
    for (const gdi::Point& c : GridCentres(g, g, w, h))
        squares.AddRect(c.x - a, c.y - a, c.x + a, c.y + a);
    if (auto region = squares.CreateRegion()) RevealRegion(args, *region);
}

void ExpandingTriangles(const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int gx = w / 10 + 1, gy = h / 10 + 1;
    const int hw = MulDiv(gx, args.percent, 50), hh = MulDiv(gy, args.percent, 50);
    // The extra gy on the limit adds a row: with h = 300 and gy = 31 the last centres sit at y =
    // 341, below the frame.
    const auto centres = GridCentres(gx, gy, w, h + gy);
    if (centres.empty()) return;
    const gdi::Region tile = PolygonRegion({{-hw, -hh}, {0, hh}, {hw, -hh}});
    RevealTiles(args, tile, centres);
}

void ExpandingDiamonds(const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int g = std::min(w, h) / 10 + 1;
    const int a = MulDiv(g, args.percent, 50);
    const auto centres = GridCentres(g, g, w, h);
    if (centres.empty()) return;
    const gdi::Region tile = PolygonRegion({{-a, 0}, {0, -a}, {a, 0}, {0, a}});
    RevealTiles(args, tile, centres);
}

void TriangularWipe(const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int k = TriangularWipeTiles(std::max(w, h));
    const ProgressSize ps = ProgressSizeOf(w, h, args.percent);
    const int tw = w / k, th = h / k, pw = ps.pw / k, ph = ps.ph / k;
    std::vector<gdi::Point> corners;
    // Grid points run from the bottom right to the top left, (k + 1) squared of them, each getting
    // the triangle over the upper left half of the 2pw by 2ph box around it.
    for (int i = k; i >= 0; --i)
        for (int j = k; j >= 0; --j) corners.push_back(gdi::Point{j * tw, i * th});
    const gdi::Region tile = PolygonRegion({{-pw, -ph}, {pw, -ph}, {-pw, ph}});
    RevealTiles(args, tile, corners);
}

}  // namespace

int TriangularWipeTiles(int longer_side) {
    // A longer side of 1920 gives b = 21 and 10 tiles per side; sides under 180 give 1.
    const int b = MulDiv(longer_side, 1, 90);
    return b <= 1 ? 1 : b / 2;
}

template <int Number>
void TileEffect(const EffectArgs& args) {
    // Only the chosen branch is instantiated; in the last branch Number is never 113, so the
    // static_assert rejects any number without a routine.
    if constexpr (Number == 113)
        ExpandingRectangles(args);
    else if constexpr (Number == 114)
        ExpandingTriangles(args);
    else if constexpr (Number == 116)
        ExpandingDiamonds(args);
    else if constexpr (Number == 184)
        TriangularWipe(args);
    else
        static_assert(Number == 113, "no tile effect with this number");
}

template void TileEffect<113>(const EffectArgs&);
template void TileEffect<114>(const EffectArgs&);
template void TileEffect<116>(const EffectArgs&);
template void TileEffect<184>(const EffectArgs&);

}  // namespace qv::fx
