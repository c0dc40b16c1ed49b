// Push and slide out, push and squeeze: the frame's own content (the
// previous tick's image) is moved or squeezed aside by the full progress
// size, then the entering edge of N is copied into the freed strip. Because
// each tick moves by the whole progress size, the old image leaves faster
// than N enters. The canvas reads its own source completely before writing.

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

struct PushRow {
    int number;
    bool vertical;
    bool towardStart;  // content moves left or up
    bool squeeze;      // stretch the content instead of moving it
};

constexpr PushRow kRows[] = {
    {151, false, true, false},   // Push Left and Slide out
    {152, false, false, false},  // Push Right and Slide out
    {153, true, true, false},    // Push up and Slide out
    {154, true, false, false},   // Push down and Slide out
    {155, false, true, true},    // Push and Squeeze Left
    {156, false, false, true},   // Push and Squeeze Right
    {157, true, true, true},     // Push and Squeeze up
    {158, true, false, true},    // Push and Squeeze down
};

void DrawPush(const EffectArgs& args, const PushRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const int L = row.vertical ? H : W;
    const int q = row.vertical ? p.ph : p.pw;
    // Along the moving axis: where the remaining content goes, which part
    // of it is kept when moving, and which edge of N enters where.
    const int keptDest = row.towardStart ? 0 : q;
    const int keptSource = row.towardStart ? q : 0;
    const int enterSource = row.towardStart ? 0 : L - q;
    const int enterDest = row.towardStart ? L - q : 0;
    gdi::Canvas& c = args.canvas;
    const gdi::Bitmap& self = c.Target();
    if (row.vertical) {
        if (row.squeeze)
            c.Stretch(0, keptDest, W, H - q, self, 0, 0, W, H);
        else
            c.Copy(0, keptDest, self, 0, keptSource, W, H - q);
        c.Copy(0, enterDest, args.next, 0, enterSource, W, q);
    } else {
        if (row.squeeze)
            c.Stretch(keptDest, 0, W - q, H, self, 0, 0, W, H);
        else
            c.Copy(keptDest, 0, self, keptSource, 0, W - q, H);
        c.Copy(enterDest, 0, args.next, enterSource, 0, q, H);
    }
}

}  // namespace

std::span<const EffectBinding> PushBindings() {
    return FamilyTable<kRows, DrawPush>::kBindings;
}

}  // namespace qv::fx
