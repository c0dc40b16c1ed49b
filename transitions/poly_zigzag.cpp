/*
 * Draws the zigzag band effects: ZigzagEffect finds its row by effect number at compile time and
 * gets the band polygon from ZigzagBand. A growing band reveals the next picture through it; a
 * shrinking band is built from the reversed percent and passed to DrawInsideAndOut.
 */
#include "transitions/poly_zigzag.h"

#include "transitions/poly_regions.h"
#include "transitions/row_lookup.h"

namespace qv::fx {
namespace {

struct Row {
    int number;
    bool vertical;  // along the vertical centre line instead of the horizon
    bool shrinks;   // the previous picture shrinks into the band
};

constexpr Row kRows[] = {
    {179, false, false},
    {180, true, false},
    {190, false, true},
    {191, true, true},
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no zigzag row for this effect number");
}

// Both edges get this many points, so the polygon has 24.
constexpr int kTeeth = 12;  // points per edge

}  // namespace

// Built for the horizon (along x) and transposed for the vertical centre.
std::vector<gdi::Point> ZigzagBand(int width, int height, int percent, bool vertical) {
    const ProgressSize ps = ProgressSizeOf(width, height, percent);
    const int along = vertical ? height : width;
    const int across = vertical ? width : height;
    const int across_progress = vertical ? ps.pw : ps.ph;
    const int step = along / 10, n = across / 10, middle = across / 2;
    // Take width 200, height 100, percent 50 and a ps.ph of 50: step is 20, n is 10, middle is 50
    // and b is 5 + 25 = 30, so the top edge alternates between y 30 and 10 and the bottom edge
    // between 90 and 70.
    const int b = MulDiv(n, percent, 100) + across_progress / 2;

    std::vector<gdi::Point> points;
    auto add = [&](int a, int c) {
        points.push_back(vertical ? gdi::Point{c, a} : gdi::Point{a, c});
    };
    for (int k = 0; k < kTeeth; ++k) add(k * step, (k % 2 == 0 ? middle + n : middle - n) - b);
    // The bottom edge runs back from right to left so the outline does not cross itself.
    for (int k = kTeeth - 1; k >= 0; --k) add(k * step, (k % 2 == 0 ? middle + n : middle - n) + b);
    return points;
}

template <int Number>
void ZigzagEffect(const EffectArgs& args) {
    static constexpr const Row& row = RowOf(Number);
    const int w = args.rect.Width(), h = args.rect.Height();
    if (!row.shrinks) {
        RevealRegion(args, gdi::Region::Polygon(ZigzagBand(w, h, args.percent, row.vertical)));
        return;
    }
    const gdi::Region band =
        gdi::Region::Polygon(ZigzagBand(w, h, 100 - args.percent, row.vertical));
    DrawInsideAndOut(args, band, args.previous, args.next);
}

template void ZigzagEffect<179>(const EffectArgs&);
template void ZigzagEffect<180>(const EffectArgs&);
template void ZigzagEffect<190>(const EffectArgs&);
template void ZigzagEffect<191>(const EffectArgs&);

}  // namespace qv::fx
