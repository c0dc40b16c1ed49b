/*
 * Builds the clipping region for each shape-wipe effect number and hands it to the reveal
 * routines. A table row, found as a constant for each instantiated number, gives the figure, a
 * scale and the direction. DrawShapeWipe measures the picture, gets a progress size from the
 * percent and dispatches to FromCentre, ToCentre or InAndOut. These place a library shape, a
 * rounded rectangle or a diamond around the picture's centre. Crosses are drawn inside and out on
 * every tick; every other figure is only revealed.
 */
#include "transitions/shape_wipes.h"

#include "transitions/poly_regions.h"
#include "transitions/row_lookup.h"
#include "transitions/shape_library.h"

namespace qv::fx {
namespace {

// Figures the wipe routines build themselves, next to the library's shapes.
constexpr int kCircle = -1;
// Negative, so these never collide with the library's shape numbers, which are all zero or more.
constexpr int kDiamond = -2;

enum class Direction { FromCentre, ToCentre, InAndOut };

struct Row {
    int number;
    // How much larger than the progress box the figure's box is drawn; rows with 1.0 take the
    // unscaled paths below.
    float scale;
    Direction direction;
    int figure;  // a library shape, kCircle or kDiamond
};

constexpr Row kRows[] = {
    {117, 1.0f, Direction::FromCentre, kCircle},
    {118, 1.0f, Direction::ToCentre, kCircle},
    {201, 1.3f, Direction::FromCentre, kHeart},
    {202, 1.3f, Direction::ToCentre, kHeart},
    {203, 1.6f, Direction::FromCentre, kFivePointedStar},
    {204, 1.6f, Direction::ToCentre, kFivePointedStar},
    {205, 1.3f, Direction::FromCentre, kSixPointedStar},
    {206, 1.3f, Direction::ToCentre, kSixPointedStar},
    {207, 1.0f, Direction::FromCentre, kExplosion},
    {208, 1.0f, Direction::ToCentre, kExplosion},
    {209, 3.6f, Direction::FromCentre, kCross},
    {210, 3.5f, Direction::ToCentre, kCross},
    {183, 1.0f, Direction::InAndOut, kDiamond},
    {211, 1.6f, Direction::InAndOut, kHeart},
    {212, 2.4f, Direction::InAndOut, kFivePointedStar},
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no shape wipe row for this effect number");
}

// Rounds scale × v to an int through RoundHalfEven; for example 1.3 × 100 gives 130.
int Scaled(float scale, int v) {
    return static_cast<int>(RoundHalfEven(static_cast<double>(scale) * v));
}

// The library shape in the box (left, top)-(right, bottom).
gdi::Region ShapeInBox(int shape, int left, int top, int right, int bottom) {
    return ShapeRegion(shape, left, top, right - left, bottom - top);
}

// The figure's box is centred at (cx, cy) with half sizes pw and ph; scaled rows multiply both
// first, so a heart at 1.3 with pw = 100 gets a box 260 wide.
gdi::Region FromCentre(const Row& row, int cx, int cy, ProgressSize ps) {
    if (row.figure == kCircle)
        return gdi::Region::RoundRect(cx - ps.pw, cy - ps.ph, cx + ps.pw, cy + ps.ph, ps.pw * 9 / 5,
                                      ps.ph * 9 / 5);
    if (row.scale == 1.0f)
        return ShapeInBox(row.figure, cx - ps.pw, cy - ps.ph, cx + ps.pw, cy + ps.ph);
    const int a = Scaled(row.scale, ps.pw), b = Scaled(row.scale, ps.ph);
    return ShapeInBox(row.figure, cx - a, cy - b, cx + a, cy + b);
}

// The frame with a hole that shrinks to the centre.
gdi::Region ToCentre(const Row& row, int w, int h, int cx, int cy, ProgressSize ps) {
    // The hole's box is centred at (cx, cy) and 4cx − 2pw wide: at pw = 0 it spans −cx to 3cx,
    // twice the picture's width, and at pw = 2cx it has shrunk to the centre.
    const int l = ps.pw - cx, t = ps.ph - cy, r = 3 * cx - ps.pw, b = 3 * cy - ps.ph;
    gdi::Region hole;
    if (row.figure == kCircle) {
        hole = gdi::Region::RoundRect(l, t, r, b, (w - ps.pw) * 9 / 5, (h - ps.ph) * 9 / 5);
    } else if (row.scale == 1.0f) {
        hole = ShapeInBox(row.figure, l, t, r, b);
    } else {
        // Scaled figures are widened by half of scale × the part not yet covered; with w = 400, pw
        // = 100 and scale 1.3, a = 390 / 2 = 195 on each side.
        const int a = Scaled(row.scale, w - ps.pw) / 2, c = Scaled(row.scale, h - ps.ph) / 2;
        hole = ShapeInBox(row.figure, l - a, t - c, r + a, b + c);
    }
    // Within the picture, Xor with the full rectangle keeps what lies outside the hole.
    return gdi::Region::Combined(gdi::Region::Rectangle(0, 0, w, h), hole, gdi::CombineMode::Xor);
}

// The ring between a growing outer and a shrinking inner figure.
gdi::Region InAndOut(const Row& row, int cx, int cy, ProgressSize ps) {
    // The outer figure's box reaches e and f beyond the picture's edges, and the inner one's stops
    // e and f inside them.
    const int e = ps.pw / 2, f = ps.ph / 2;
    if (row.figure == kDiamond) {
        const gdi::Region outer =
            PolygonRegion({{-e, cy}, {cx, -f}, {2 * cx + e, cy}, {cx, 2 * cy + f}});
        const gdi::Region inner =
            PolygonRegion({{e, cy}, {cx, f}, {2 * cx - e, cy}, {cx, 2 * cy - f}});
        // The inner diamond lies inside the outer one while e ≤ cx and f ≤ cy, so Xor leaves the
        // ring between them.
        return gdi::Region::Combined(outer, inner, gdi::CombineMode::Xor);
    }
    // Only the outer box is scaled; the inner box uses e and f as they are.
    const int a = Scaled(row.scale, e), b = Scaled(row.scale, f);
    const gdi::Region outer = ShapeInBox(row.figure, -a, -b, 2 * cx + a, 2 * cy + b);
    const gdi::Region inner = ShapeInBox(row.figure, e, f, 2 * cx - e, 2 * cy - f);
    return gdi::Region::Combined(outer, inner, gdi::CombineMode::Xor);
}

void DrawShapeWipe(const Row& row, const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    // Halved with integer division, so for an odd width the centre sits half a pixel to the left.
    const int cx = w / 2, cy = h / 2;
    const ProgressSize ps = ProgressSizeOf(w, h, args.percent);
    gdi::Region region;
    switch (row.direction) {
        case Direction::FromCentre:
            region = FromCentre(row, cx, cy, ps);
            break;
        case Direction::ToCentre:
            region = ToCentre(row, w, h, cx, cy, ps);
            break;
        case Direction::InAndOut:
            region = InAndOut(row, cx, cy, ps);
            break;
    }
    // A larger cross does not hold the smaller one: the previous picture is
    // repainted around the cross every tick.
    if (row.figure == kCross)
        DrawInsideAndOut(args, region, args.next, args.previous);
    else
        RevealRegion(args, region);
}

}  // namespace

template <int Number>
void ShapeWipeEffect(const EffectArgs& args) {
    // Looked up once per instantiation as a constant, so each number instantiated below must have
    // a row in kRows.
    static constexpr const Row& row = RowOf(Number);
    DrawShapeWipe(row, args);
}

// The template is defined only in this file, so every effect number that is used needs its
// explicit instantiation here.
template void ShapeWipeEffect<117>(const EffectArgs&);
template void ShapeWipeEffect<118>(const EffectArgs&);
template void ShapeWipeEffect<183>(const EffectArgs&);
template void ShapeWipeEffect<201>(const EffectArgs&);
template void ShapeWipeEffect<202>(const EffectArgs&);
template void ShapeWipeEffect<203>(const EffectArgs&);
template void ShapeWipeEffect<204>(const EffectArgs&);
template void ShapeWipeEffect<205>(const EffectArgs&);
template void ShapeWipeEffect<206>(const EffectArgs&);
template void ShapeWipeEffect<207>(const EffectArgs&);
template void ShapeWipeEffect<208>(const EffectArgs&);
template void ShapeWipeEffect<209>(const EffectArgs&);
template void ShapeWipeEffect<210>(const EffectArgs&);
template void ShapeWipeEffect<211>(const EffectArgs&);
template void ShapeWipeEffect<212>(const EffectArgs&);

}  // namespace qv::fx
