// Shredded wipes: N is revealed through thin strips (min(W, H) div 200 + 1
// pixels) that each get their own random length, so the front is ragged.
// The jitter is a tenth of the side until the extent reaches the side, then
// 0, so the last frame covers everything. Strips overlap by the remainder of
// the side, so the last strip reaches the far edge.

#include <algorithm>

#include "transitions/complex_region.h"
#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

// Modes: 0 none, 1 from the far end (right or bottom), 2 from the near end
// (left or top), 3 out from the centre line, 4 in from both ends.
struct ShreddedRow {
    int number;
    bool horizontalExtent;  // a = pw (else 0)
    bool verticalExtent;    // b = ph (else 0)
    int hmode;
    int vmode;
};

constexpr ShreddedRow kRows[] = {
    {95, true, false, 2, 0},   // from Left
    {96, true, false, 1, 0},   // from Right
    {97, false, true, 0, 2},   // from Top
    {98, false, true, 0, 1},   // from Bottom
    {99, true, true, 2, 2},    // from Top and Left
    {100, true, true, 1, 2},   // from Top and Right
    {101, true, true, 2, 1},   // from Bottom and Left
    {102, true, true, 1, 1},   // from Bottom and Right
    {103, true, true, 2, 3},   // from Horizon and Left
    {104, true, true, 1, 3},   // from Horizon and Right
    {105, true, true, 3, 2},   // from Top and Vertical Center
    {106, true, true, 3, 1},   // from Bottom and Vertical Center
    {107, true, true, 3, 3},   // from Center
    {108, true, true, 4, 4},   // to Center
    {109, false, true, 0, 4},  // in to Horizon
    {110, true, false, 4, 0},  // in to Vertical Center
    {111, false, true, 0, 3},  // out from Horizon
    {112, true, false, 3, 0},  // out from Vertical Center
};

// Adds one strip [o, o2) across the strips' axis with the random length r
// along the axis of travel (side L), as spans [from, to) along that axis.
template <typename AddSpan>
void AddStrip(int mode, int L, int r, AddSpan add) {
    const int r2 = r / 2;
    const int c = L / 2;
    switch (mode) {
        case 1:
            add(L - r, L);
            break;
        case 2:
            add(0, r);
            break;
        case 3:
            add(c - r2, c);
            add(c, c + r2);
            break;
        case 4:
            add(L - r2, L);
            add(0, r2);
            break;
        default:
            break;
    }
}

void DrawShredded(const EffectArgs& args, const ShreddedRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const int a = row.horizontalExtent ? p.pw : 0;
    const int b = row.verticalExtent ? p.ph : 0;
    const int e = std::min(W, H) / 200 + 1;
    RandomGenerator& random = args.random;
    TComplexRegion list;
    if (row.hmode != 0) {
        const int j = a < W ? W / 10 : 0;
        for (int o = 0; o < H; o += e) {
            const int r = random.Below(2 * j) + a - j;
            const int bottom = o + e + H % e;
            AddStrip(row.hmode, W, r, [&](int x0, int x1) { list.AddRect(x0, o, x1, bottom); });
        }
    }
    if (row.vmode != 0) {
        const int j = b < H ? H / 10 : 0;
        for (int o = 0; o < W; o += e) {
            const int r = random.Below(2 * j) + b - j;
            const int right = o + e + W % e;
            AddStrip(row.vmode, H, r, [&](int y0, int y1) { list.AddRect(o, y0, right, y1); });
        }
    }
    if (auto region = list.CreateRegion()) RevealRegion(args, *region);
}

}  // namespace

std::span<const EffectBinding> ShreddedBindings() {
    return FamilyTable<kRows, DrawShredded>::kBindings;
}

}  // namespace qv::fx
