// Speckled wipes: a solid front with a zone of loose square speckles ahead
// of it (a tenth of the side until the front reaches the far edge). A
// speckle i cells ahead of the front shows with probability 2/i in the
// nearer three quarters of the zone and 1/i beyond; rows (or columns) are a
// speckle high and overlap by half.

#include <algorithm>

#include "transitions/complex_region.h"
#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

// Modes: 0 none, 1 from the right (or bottom), 2 from the left (or top).
struct SpeckledRow {
    int number;
    int hmode;
    int vmode;
};

constexpr SpeckledRow kRows[] = {
    {147, 2, 0},  // from Left
    {148, 1, 0},  // from Right
    {149, 0, 2},  // from Top
    {150, 0, 1},  // from Bottom
};

// One axis of travel: side L, front at extent a from the start (mode 2) or
// the end (mode 1), rows of the speckle size across a side of `across`.
// add(from, to, row, rowEnd) receives spans along the axis of travel.
template <typename AddSpan>
void AddSpeckled(RandomGenerator& random, int mode, int L, int across, int a, AddSpan add) {
    const int g = a < L ? L / 10 : 0;
    const int s = std::max(g / 20, 2);
    const int n = g / s;
    const int q = (3 * g) / (4 * s);
    for (int y = 0; y < across; y += s / 2) {
        if (mode == 1) {
            add(L - a, L, y, y + s);
            for (int i = n; i >= 1; --i)
                if (random.Below(i) <= (i <= q ? 1 : 0))
                    add(L - a - i * s, L - a - i * s + s, y, y + s);
        } else {
            add(0, a, y, y + s);
            for (int i = n; i >= 1; --i)
                if (random.Below(i) <= (i <= q ? 1 : 0)) add(a + (i - 1) * s, a + i * s, y, y + s);
        }
    }
}

void DrawSpeckled(const EffectArgs& args, const SpeckledRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    TComplexRegion list;
    if (row.hmode != 0)
        AddSpeckled(args.random, row.hmode, W, H, p.pw,
                    [&](int x0, int x1, int y0, int y1) { list.AddRect(x0, y0, x1, y1); });
    if (row.vmode != 0)
        AddSpeckled(args.random, row.vmode, H, W, p.ph,
                    [&](int y0, int y1, int x0, int x1) { list.AddRect(x0, y0, x1, y1); });
    if (auto region = list.CreateRegion()) RevealRegion(args, *region);
}

}  // namespace

std::span<const EffectBinding> SpeckledBindings() {
    return FamilyTable<kRows, DrawSpeckled>::kBindings;
}

}  // namespace qv::fx
