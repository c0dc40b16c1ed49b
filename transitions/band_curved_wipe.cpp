// Curved wipes: N is revealed through one rounded rectangle that lies mostly
// outside the frame, so that its visible edge is a wide arc moving in from
// an edge or a corner.

#include "transitions/rect_band_families.h"

namespace qv::fx {

namespace {

// The rounded rectangle's extent along one axis of side L at progress q.
enum class Reach {
    Full,         // 0 ... L + 1
    FromStart,    // -2L ... 2q
    FromEnd,      // L - 2q ... 3L
    CornerStart,  // -L ... 3q div 2
    CornerEnd,    // L - 3q div 2 ... 2L
};

struct CurvedRow {
    int number;
    Reach horizontal;
    Reach vertical;
};

struct Extent {
    int from, to;
};

Extent ExtentOf(Reach reach, int L, int q) {
    switch (reach) {
        case Reach::Full:
            return {0, L + 1};
        case Reach::FromStart:
            return {-2 * L, 2 * q};
        case Reach::FromEnd:
            return {L - 2 * q, 3 * L};
        case Reach::CornerStart:
            return {-L, 3 * q / 2};
        case Reach::CornerEnd:
            return {L - 3 * q / 2, 2 * L};
    }
    return {0, 0};
}

// Short names for the table (spelled out rather than `using enum`, which
// g++ 10, the compiler of the exported player's build, does not know).
constexpr Reach Full = Reach::Full, FromStart = Reach::FromStart, FromEnd = Reach::FromEnd,
                CornerStart = Reach::CornerStart, CornerEnd = Reach::CornerEnd;
constexpr CurvedRow kRows[] = {
    {77, FromStart, Full},           // from Left
    {78, FromEnd, Full},             // from Right
    {79, Full, FromStart},           // from Top
    {80, Full, FromEnd},             // from Bottom
    {81, CornerStart, CornerStart},  // from Top Left
    {82, CornerEnd, CornerStart},    // from Top Right
    {83, CornerStart, CornerEnd},    // from Bottom Left
    {84, CornerEnd, CornerEnd},      // from Bottom Right
};

void DrawCurvedWipe(const EffectArgs& args, const CurvedRow& row) {
    const int W = args.rect.Width();
    const int H = args.rect.Height();
    const ProgressSize p = ProgressSizeOf(W, H, args.percent);
    const Extent x = ExtentOf(row.horizontal, W, p.pw);
    const Extent y = ExtentOf(row.vertical, H, p.ph);
    // The corner ellipses: 2W by 2H from a corner; from an edge, a circle
    // twice the side along which the wipe moves.
    int ew = 2 * W, eh = 2 * H;
    if (row.vertical == Full) eh = ew;
    if (row.horizontal == Full) ew = eh;
    RevealRegion(args, gdi::Region::RoundRect(x.from, y.from, x.to, y.to, ew, eh));
}

}  // namespace

std::span<const EffectBinding> CurvedWipeBindings() {
    return FamilyTable<kRows, DrawCurvedWipe>::kBindings;
}

}  // namespace qv::fx
