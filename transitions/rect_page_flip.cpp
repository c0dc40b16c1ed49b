// Page flips: the picture turns over at its vertical centre line like a
// page. Until half way the old half page narrows toward the centre; after
// it the new half page widens away from it. The "2" variants mark the page
// edge with a black line.

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

struct PageFlipRow {
    int number;
    bool reverse;  // the left half turns over to the right
    bool line;
};

constexpr PageFlipRow kRows[] = {
    {186, false, false},  // Page Flip
    {187, false, true},   // Page Flip 2
    {188, true, false},   // Reverse Page Flip
    {189, true, true},    // Reverse Page Flip 2
};

void DrawPageFlip(const EffectArgs& args, const PageFlipRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const int p = args.percent;
    const int hw = W / 2;
    gdi::Canvas& c = args.canvas;
    c.SetPenColor(gdi::Color{0, 0, 0});
    int edge;
    if (!row.reverse) {
        c.Copy(hw, 0, args.next, hw, 0, hw, H);
        if (p > 50) {
            const int w = MulDiv(W, p - 50, 50) / 2;
            c.Stretch(hw - w, 0, w, H, args.next, 0, 0, hw, H);
            edge = hw - w;
        } else {
            const int w = MulDiv(W, 50 - p, 100);
            c.Stretch(hw, 0, w, H, args.previous, hw, 0, hw, H);
            edge = hw + w;
        }
    } else {
        c.Copy(0, 0, args.next, 0, 0, hw, H);
        if (p > 50) {
            const int w = MulDiv(W, p - 50, 50) / 2;
            c.Stretch(hw, 0, w, H, args.next, hw, 0, hw, H);
            edge = hw + w;
        } else {
            const int a = MulDiv(W, p, 100);
            c.Stretch(a, 0, hw - a, H, args.previous, 0, 0, hw, H);
            edge = a;
        }
    }
    if (row.line) {
        c.MoveTo(edge, 0);
        c.LineTo(edge, H);
    }
}

}  // namespace

std::span<const EffectBinding> PageFlipBindings() {
    return FamilyTable<kRows, DrawPageFlip>::kBindings;
}

}  // namespace qv::fx
