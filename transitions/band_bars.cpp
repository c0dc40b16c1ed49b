// Bars and crisscross wipes: N is revealed through the bars region.

#include "transitions/band_bars.h"

#include <algorithm>

#include "transitions/complex_region.h"
#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

void AddHorizontalBands(TComplexRegion& list, int W, int H, int e, int a, int mode) {
    if (a <= W) {
        for (int f = 0; f < H + e; f += 2 * e) {
            if (mode == 1 || mode == 5) list.AddRect(W - a, f, W, f + e);
            if (mode == 2 || mode == 4) list.AddRect(0, f, a, f + e);
            if (mode == 3) {
                list.AddRect(0, f + e, a, f + 2 * e);
                list.AddRect(W - a, f, W, f + e);
            }
        }
        return;
    }
    for (int f = e; f < H + e; f += 2 * e) {
        if (mode == 1 || mode == 4) list.AddRect(2 * W - a, f, W, f + e);
        if (mode == 2 || mode == 5) list.AddRect(0, f, a - W, f + e);
        list.AddRect(0, f - e, W, f);  // the even band above, complete
    }
}

void AddVerticalBands(TComplexRegion& list, int W, int H, int e, int b, int mode) {
    if (b <= H) {
        for (int g = 0; g < W + e; g += 2 * e) {
            if (mode == 1 || mode == 5) list.AddRect(g, H - b, g + e, H);
            if (mode == 2 || mode == 4) list.AddRect(g, 0, g + e, b);
            if (mode == 3) {
                list.AddRect(g, H - b, g + e, H);
                list.AddRect(g + e, 0, g + 2 * e, b);
            }
        }
        return;
    }
    for (int g = e; g < W + e; g += 2 * e) {
        if (mode == 1 || mode == 4) list.AddRect(g, 2 * H - b, g + e, H);
        if (mode == 2 || mode == 5) list.AddRect(g, 0, g + e, b - H);
        list.AddRect(g - e, 0, g, H);  // the even column before, complete
    }
}

struct BarsRow {
    int number;
    int aTimes;  // a = aTimes x pw
    int bTimes;  // b = bTimes x ph
    int hmode;
    int vmode;
};

constexpr BarsRow kRows[] = {
    {85, 2, 0, 2, 0},   // Bars in from Left
    {86, 2, 0, 1, 0},   // Bars in from Right
    {87, 0, 2, 0, 2},   // Bars from Top
    {88, 0, 2, 0, 1},   // Bars from Bottom
    {89, 2, 0, 4, 0},   // Bars Left then Right
    {90, 2, 0, 5, 0},   // Bars Right then Left
    {91, 0, 2, 0, 4},   // Bars Top then Bottom
    {92, 0, 2, 0, 5},   // Bars Bottom then Top
    {93, 1, 0, 3, 0},   // Bars from both Sides
    {94, 0, 1, 0, 3},   // Bars from Top and Bottom
    {119, 2, 2, 2, 2},  // Crisscross from Top Left
    {120, 2, 2, 1, 2},  // from Top Right
    {121, 2, 2, 2, 1},  // from Bottom Left
    {122, 2, 2, 1, 1},  // from Bottom Right
    {123, 2, 2, 4, 4},  // Bounce from Top Left
    {124, 2, 2, 5, 4},  // Bounce from Top Right
    {125, 2, 2, 4, 5},  // Bounce from Bottom Left
    {126, 2, 2, 5, 5},  // Bounce from Bottom Right
    {127, 1, 1, 3, 2},  // from Left Right and Top
    {128, 1, 1, 3, 1},  // from Left Right and Bottom
    {129, 1, 1, 2, 3},  // from Left Top and Bottom
    {130, 1, 1, 3, 3},  // from Top Left Right and Bottom
    {131, 1, 1, 1, 3},  // from Right Top and Bottom
};

void DrawBars(const EffectArgs& args, const BarsRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    auto region = BarsRegion(W, H, row.aTimes * p.pw, row.bTimes * p.ph, row.hmode, row.vmode);
    if (region) RevealRegion(args, *region);
}

// 132: where the bars growing from the bottom right cross those growing
// from the top left.
struct CrossingRow {
    int number;
};
constexpr CrossingRow kCrossing[] = {{132}};

void DrawCrossing(const EffectArgs& args, const CrossingRow&) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    auto first = BarsRegion(W, H, 2 * p.pw, 2 * p.ph, 1, 1);
    auto second = BarsRegion(W, H, 2 * p.pw, 2 * p.ph, 2, 2);
    if (!first || !second) return;
    first->Combine(*first, *second, gdi::CombineMode::And);
    RevealRegion(args, *first);
}

}  // namespace

std::optional<gdi::Region> BarsRegion(int W, int H, int a, int b, int hmode, int vmode) {
    const int e = std::min(W, H) / 50 + 1;
    TComplexRegion list;
    if (hmode != 0) AddHorizontalBands(list, W, H, e, a, hmode);
    if (vmode != 0) AddVerticalBands(list, W, H, e, b, vmode);
    return list.CreateRegion();
}

std::span<const EffectBinding> BarsBindings() {
    static constexpr auto kBars = FamilyTable<kRows, DrawBars>::kBindings;
    static constexpr auto kCross = FamilyTable<kCrossing, DrawCrossing>::kBindings;
    static constexpr auto kAll = JoinBindings(kBars, kCross);
    return kAll;
}

}  // namespace qv::fx
