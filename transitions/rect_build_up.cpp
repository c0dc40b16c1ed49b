// Build up: a growing part of N is copied in place and the rest of the frame
// shows the narrow strip of N next to it (at most a tenth of the side)
// stretched over the remaining space.

#include <algorithm>

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

struct BuildUpRow {
    int number;
    bool vertical;   // grows along y instead of x
    bool fromStart;  // the copied part starts at 0 (else it ends at the far edge)
};

constexpr BuildUpRow kRows[] = {
    {57, false, false},  // Build up from Left
    {58, false, true},   // Build up from Right
    {59, true, false},   // Build up from Top
    {60, true, true},    // Build up from Bottom
};

void DrawBuildUp(const EffectArgs& args, const BuildUpRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const int L = row.vertical ? H : W;
    const int q = row.vertical ? p.ph : p.pw;
    // Along the moving axis: the copied span, then the strip's source span
    // and the destination it is stretched into.
    int copyStart, stripStart, stripLength, restStart;
    if (row.fromStart) {
        copyStart = 0;
        stripStart = q;
        stripLength = std::min(L - q, L / 10);
        restStart = q;
    } else {
        copyStart = L - q;
        stripStart = std::max(L - q - L / 10, 0);
        stripLength = L - q - stripStart;
        restStart = 0;
    }
    gdi::Canvas& c = args.canvas;
    if (row.vertical) {
        c.Copy(0, copyStart, args.next, 0, copyStart, W, q);
        c.Stretch(0, restStart, W, L - q, args.next, 0, stripStart, W, stripLength);
    } else {
        c.Copy(copyStart, 0, args.next, copyStart, 0, q, H);
        c.Stretch(restStart, 0, L - q, H, args.next, stripStart, 0, stripLength, H);
    }
}

}  // namespace

std::span<const EffectBinding> BuildUpBindings() {
    return FamilyTable<kRows, DrawBuildUp>::kBindings;
}

}  // namespace qv::fx
