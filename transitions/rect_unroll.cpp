// Unroll: N unrolls in place from an edge; a band beside the unrolled part
// shows N's following strip mirrored, like the back of a rolled sheet. The
// band is half the unrolled length while less than a fifth is unrolled, a
// tenth of the side in the middle, and half the remaining length at the end.

#include <algorithm>

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

struct UnrollRow {
    int number;
    bool vertical;
    bool fromStart;  // unrolls from the left or top edge
};

constexpr UnrollRow kRows[] = {
    {61, false, true},   // Unroll from Left
    {62, false, false},  // Unroll from Right
    {63, true, true},    // Unroll from Top
    {64, true, false},   // Unroll from Bottom
};

// Along the moving axis: the mirrored band's source span [s0, s1) (clipped
// to the picture) and the destination given as a mirrored stretch from
// `dest` with the negative length `destLength`.
struct Band {
    int s0, s1, dest, destLength;
};

Band BandOf(bool fromStart, int L, int q) {
    if (fromStart) {
        // The band's far edge e; the band covers q ... e, mirrored.
        int e;
        if (q < L / 5)
            e = q + q / 2;
        else if (L < q + L / 5)
            e = q + (L - q) / 2;
        else
            e = q + L / 10;
        return {e, 2 * e - q, e + 1, (q - 1) - (e + 1)};
    }
    // The unrolled part starts at r; the band's near edge b; the band covers
    // b ... r, mirrored.
    const int r = L - q;
    int b;
    if (L < r + L / 5)
        b = r - q / 2;
    else if (r < L / 5)
        b = r - r / 2;
    else
        b = r - L / 10;
    return {2 * b - r, b, r + 1, (b - 1) - (r + 1)};
}

void DrawUnroll(const EffectArgs& args, const UnrollRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const int L = row.vertical ? H : W;
    const int q = row.vertical ? p.ph : p.pw;
    Band band = BandOf(row.fromStart, L, q);
    band.s0 = std::max(band.s0, 0);
    band.s1 = std::min(band.s1, L);
    const int copyStart = row.fromStart ? 0 : L - q;
    gdi::Canvas& c = args.canvas;
    if (row.vertical) {
        c.Stretch(0, band.dest, W, band.destLength, args.next, 0, band.s0, W, band.s1 - band.s0);
        c.Copy(0, copyStart, args.next, 0, copyStart, W, q);
    } else {
        c.Stretch(band.dest, 0, band.destLength, H, args.next, band.s0, 0, band.s1 - band.s0, H);
        c.Copy(copyStart, 0, args.next, copyStart, 0, q, H);
    }
}

}  // namespace

std::span<const EffectBinding> UnrollBindings() {
    return FamilyTable<kRows, DrawUnroll>::kBindings;
}

}  // namespace qv::fx
