// Blinds (regular bands opening around their centre lines), uneven blinds
// (the period grows with the progress and each period opens by p percent)
// and rectangles from an edge (uneven blinds crossed by thin stripes).

#include "transitions/complex_region.h"
#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

enum class Kind { Blinds, Uneven, Stripes };

struct BlindsRow {
    int number;
    Kind kind;
    bool vertical;   // bands along y: the period runs across the height
    bool fromStart;  // uneven blinds counted from the left or top edge
};

constexpr BlindsRow kRows[] = {
    {159, Kind::Blinds, true, true},     // Horizontal Blinds
    {160, Kind::Blinds, false, true},    // Vertical Blinds
    {161, Kind::Uneven, false, true},    // Uneven Blinds from Left
    {162, Kind::Uneven, false, false},   // Uneven Blinds from Right
    {163, Kind::Uneven, true, true},     // Uneven Blinds from Top
    {164, Kind::Uneven, true, false},    // Uneven Blinds from Bottom
    {165, Kind::Stripes, false, true},   // Rectangles from the Left
    {166, Kind::Stripes, false, false},  // Rectangles from the Right
    {167, Kind::Stripes, true, true},    // Rectangles from the Top
    {168, Kind::Stripes, true, false},   // Rectangles from the Bottom
};

// Spans [from, to) along the axis of side L; `add` receives them.
template <typename AddSpan>
void AddBlinds(int L, int p, AddSpan add) {
    const int n = L / 40 + 1;
    const int a = MulDiv(n, p, 100);
    for (int c = n; c - n < L; c += 2 * n) add(c - a, c + a);
}

// Period q (non-zero), each period open by p percent of it.
template <typename AddSpan>
void AddUneven(int L, int q, int p, bool fromStart, AddSpan add) {
    const int a = MulDiv(q, p, 100);
    if (fromStart)
        for (int x = 0; x < L; x += q) add(x, x + a);
    else
        for (int x = L; x > 0; x -= q) add(x - a, x);
}

// Stripes across the direction of travel, every 3m from -m, with
// m = `across` div 20 (non-zero).
template <typename AddSpan>
void AddStripes(int across, int m, int p, AddSpan add) {
    const int a = MulDiv(m, p, 100);
    for (int y = -m; y < across; y += 3 * m) add(y - a, y + a);
}

void DrawBlinds(const EffectArgs& args, const BlindsRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const int p = args.percent;
    const ProgressSize size = ProgressSizeOf(W, H, p);
    TComplexRegion list;
    // Spans along x (columns) or along y (rows).
    auto columns = [&](int x0, int x1) { list.AddRect(x0, 0, x1, H); };
    auto rows = [&](int y0, int y1) { list.AddRect(0, y0, W, y1); };
    const int L = row.vertical ? H : W;
    const int q = row.vertical ? size.ph : size.pw;
    switch (row.kind) {
        case Kind::Blinds:
            if (row.vertical)
                AddBlinds(H, p, rows);
            else
                AddBlinds(W, p, columns);
            break;
        case Kind::Stripes: {
            const int m = (row.vertical ? W : H) / 20;
            if (q == 0 || m == 0) return;
            if (row.vertical)
                AddStripes(W, m, p, columns);
            else
                AddStripes(H, m, p, rows);
            [[fallthrough]];
        }
        case Kind::Uneven:
            if (q == 0) return;
            if (row.vertical)
                AddUneven(L, q, p, row.fromStart, rows);
            else
                AddUneven(L, q, p, row.fromStart, columns);
            break;
    }
    if (auto region = list.CreateRegion()) RevealRegion(args, *region);
}

}  // namespace

std::span<const EffectBinding> BlindsBindings() {
    return FamilyTable<kRows, DrawBlinds>::kBindings;
}

}  // namespace qv::fx
