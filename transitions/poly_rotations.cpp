/*
 * Reveals a rotating rectangle or star. A table row per effect number picks the figure, the pivot
 * and the turning direction. DrawRotation builds the figure around the centre, turns each corner
 * about the pivot and reveals the resulting polygon.
 */
#include "transitions/poly_rotations.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "transitions/row_lookup.h"
#include "platform/gdi/trig.h"

namespace qv::fx {
namespace {

enum class Figure { Rectangle, Star };
enum class Pivot { Centre, Progress };  // (cx, cy), or (pw, ph)

struct Row {
    int number;
    Figure figure;
    Pivot pivot;
    int direction;  // +1 clockwise, -1 counter-clockwise
};

constexpr Row kRows[] = {
    {143, Figure::Rectangle, Pivot::Centre, 1},   {144, Figure::Rectangle, Pivot::Centre, -1},
    {145, Figure::Star, Pivot::Centre, 1},        {146, Figure::Star, Pivot::Centre, -1},
    {169, Figure::Rectangle, Pivot::Progress, 1}, {170, Figure::Rectangle, Pivot::Progress, -1},
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no rotation row for this effect number");
}

void DrawRotation(const Row& row, const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const int cx = w / 2, cy = h / 2;
    const ProgressSize ps = ProgressSizeOf(w, h, args.percent);
    const int e = ps.pw / 2, f = ps.ph / 2;
    std::vector<gdi::Point> points;
    // The star's tips lie 2pw and 2ph from the centre and its inner corners at (±pw/2, ±ph/2), so
    // its tips reach four times the rectangle's half-size along each axis.
    if (row.figure == Figure::Rectangle)
        points = {{cx - e, cy - f}, {cx + e, cy - f}, {cx + e, cy + f}, {cx - e, cy + f}};
    else
        points = {{cx - 2 * ps.pw, cy}, {cx - e, cy - f}, {cx, cy - 2 * ps.ph}, {cx + e, cy - f},
                  {cx + 2 * ps.pw, cy}, {cx + e, cy + f}, {cx, cy + 2 * ps.ph}, {cx - e, cy + f}};

    // With Pivot::Progress the figure stays built around the centre but turns about (pw, ph), so
    // it swings around a point other than its own middle.
    const gdi::Point o = row.pivot == Pivot::Centre ? gdi::Point{cx, cy} : gdi::Point{ps.pw, ps.ph};
    // percent * pi / 50 reaches 2 pi at 100, one full turn, and pi / 2 at 25. With y growing
    // downward, a point at (dx, dy) = (10, 0) turned by pi / 2 lands at (0, 10), below the pivot,
    // so +1 turns clockwise on screen.
    const double t = row.direction * (args.percent * std::numbers::pi / 50);
    const double c = qv::Cos(t), s = qv::Sin(t);
    for (gdi::Point& p : points) {
        const double dx = p.x - o.x, dy = p.y - o.y;
        p = gdi::Point{o.x + static_cast<int>(RoundHalfEven(c * dx - s * dy)),
                       o.y + static_cast<int>(RoundHalfEven(s * dx + c * dy))};
    }
    RevealRegion(args, gdi::Region::Polygon(points));
}

}  // namespace

template <int Number>
void RotationEffect(const EffectArgs& args) {
    static constexpr const Row& row = RowOf(Number);
    DrawRotation(row, args);
}

template void RotationEffect<143>(const EffectArgs&);
template void RotationEffect<144>(const EffectArgs&);
template void RotationEffect<145>(const EffectArgs&);
template void RotationEffect<146>(const EffectArgs&);
template void RotationEffect<169>(const EffectArgs&);
template void RotationEffect<170>(const EffectArgs&);

}  // namespace qv::fx
