/*
 * Turns a shape number and a bounding box into a region. The star, bolt and explosion figures come
 * from tables of unit points scaled into the box. The cross and heart are put together from
 * rectangles, ellipses and a triangle. ShapeRegion first squares or narrows the box as each shape
 * needs and then hands it to the matching builder.
 */
#include "transitions/shape_library.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "transitions/effect.h"
#include "transitions/poly_regions.h"
#include "platform/gdi/trig.h"

namespace qv::fx {
namespace {

struct UnitPoint {
    double x, y;
};

// These are points in the unit square, scaled into the box by TableFigure; the star and bolt
// tables end on their first point.
constexpr UnitPoint kFivePointedStarPoints[] = {
    {0.5, 0},     {0.62, 0.36}, {1, 0.36}, {0.7, 0.59},  {0.81, 0.95}, {0.5, 0.73},
    {0.19, 0.95}, {0.31, 0.59}, {0, 0.36}, {0.39, 0.36}, {0.5, 0},
};

constexpr UnitPoint kSixPointedStarPoints[] = {
    {0.5, 0},      {0.625, 0.25}, {0.9, 0.25}, {0.75, 0.5}, {0.9, 0.75},   {0.625, 0.75}, {0.5, 1},
    {0.375, 0.75}, {0.1, 0.75},   {0.25, 0.5}, {0.1, 0.25}, {0.375, 0.25}, {0.5, 0},
};

constexpr UnitPoint kLightningBoltPoints[] = {
    {1, 0.19}, {0.61, 0.01}, {0.41, 0.29}, {0.49, 0.31}, {0.23, 0.55}, {0.33, 0.6},
    {0, 1},    {0.51, 0.69}, {0.46, 0.65}, {0.78, 0.45}, {0.66, 0.39}, {1, 0.19},
};

constexpr UnitPoint kExplosionPoints[] = {
    {0.33, 0},    {0.5, 0.26},  {0.62, 0.11}, {0.67, 0.28}, {0.99, 0.1},
    {0.78, 0.35}, {1, 0.39},    {0.84, 0.54}, {0.99, 0.66}, {0.75, 0.64},
    {0.78, 0.81}, {0.65, 0.71}, {0.61, 1},    {0.51, 0.69}, {0.38, 0.89},
    {0.35, 0.66}, {0.17, 0.83}, {0.22, 0.59}, {0, 0.61},    {0.19, 0.48},
    {0.04, 0.37}, {0.22, 0.34}, {0.16, 0.2},  {0.35, 0.25}, {0.33, 0.01},
};

int Round(double v) {
    return static_cast<int>(RoundHalfEven(v));
}

// Factors given in single precision: the float's value, computed in double.
double Single(float f) {
    return static_cast<double>(f);
}

// Shrinks the box to its largest centred square: 100 by 60 at (0, 0) becomes 60 by 60 at (20, 0).
void MakeSquare(int& x, int& y, int& w, int& h) {
    const int m = std::min(w, h);
    x += (w - m) / 2;
    y += (h - m) / 2;
    w = h = m;
}

// Maps each unit point to x + (w - 1) * tx and y + (h - 1) * ty, so a coordinate of 1 lands on the
// box's last pixel; `turned` mirrors both axes, giving the figure a half turn about the box
// centre.
gdi::Region TableFigure(std::span<const UnitPoint> table, bool turned, int x, int y, int w, int h) {
    std::vector<gdi::Point> points;
    points.reserve(table.size());
    for (const UnitPoint& t : table) {
        const double tx = turned ? 1 - t.x : t.x;
        const double ty = turned ? 1 - t.y : t.y;
        points.push_back(gdi::Point{x + Round((w - 1) * tx), y + Round((h - 1) * ty)});
    }
    return gdi::Region::Polygon(points);
}

gdi::Region Cross(int x, int y, int w, int h) {
    // For a 100 by 100 box, d is 75, so the box narrows to 75 wide and moves 12 right. g is
    // min(22, 15) = 15, so the vertical bar starts 30 into the narrowed box, and the cross bar's
    // top is Round(85 * 0.33) = 28 down.
    const int d = Round(Single(0.75f) * h);
    if (w > d) {
        x += (w - d) / 2;
        w = d;
    }
    const int g = std::min(Round(Single(0.22f) * h), Round(Single(0.2f) * w));
    const int bar_left = x + (w - g) / 2;
    const int y2 = y + Round((h - g) * Single(0.33f));
    const gdi::Rect bars[] = {{bar_left, y, bar_left + g, y + h}, {x, y2, x + w, y2 + g}};
    return gdi::Region::FromRects(bars);
}

// On a point of the circle of radius `radius` around (cx, cy) in the direction
// `degrees` (from the x axis toward positive y), rounded.
gdi::Point OnCircle(int cx, int cy, int radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return gdi::Point{Round(cx + radius * qv::Cos(a)), Round(cy + radius * qv::Sin(a))};
}

// Builds two circles of diameter s in the top corners, a triangle from points on circles around
// (q, q) and (m - q, q) down to the bottom centre, and a rectangle filling the gap between the
// circles; for an m of 100, s is 52 and the gap rectangle spans x + 26 to x + 74 and y + 26 to y +
// 52.
gdi::Region Heart(int x, int y, int m) {
    const int r = m / 2, q = m / 4, s = r + 2, t = s / 2;
    gdi::Region lobes = gdi::Region::Ellipse(x, y, x + s, y + s);
    lobes.Combine(lobes, gdi::Region::Ellipse(x + m - s, y, x + m, y + s), gdi::CombineMode::Or);
    const gdi::Point left = OnCircle(q, q, t - 1, 143.14);
    const gdi::Point right = OnCircle(m - q, q, t - 1, 36.86);
    const gdi::Region point =
        PolygonRegion({{left.x + x, left.y + y}, {right.x + x, right.y + y}, {x + r, y + m}});
    const gdi::Region notch = gdi::Region::Rectangle(x + t, y + t, x + m - t, y + s);
    const gdi::Region parts[] = {lobes, point, notch};
    return UnionOf(parts);
}

}  // namespace

gdi::Region ShapeRegion(int shape, int x, int y, int w, int h) {
    switch (shape) {
        case kFivePointedStar:
            MakeSquare(x, y, w, h);
            return TableFigure(kFivePointedStarPoints, false, x, y, w, h);
        case kSixPointedStar:
            MakeSquare(x, y, w, h);
            return TableFigure(kSixPointedStarPoints, false, x, y, w, h);
        case kLightningBolt:
            // Only a box wider than tall is narrowed, and it stays centred; a tall box keeps its
            // shape.
            if (h < w) {
                x += (w - h) / 2;
                w = h;
            }
            return TableFigure(kLightningBoltPoints, false, x, y, w, h);
        case kExplosion:
            return TableFigure(kExplosionPoints, false, x, y, w, h);
        case kTurnedExplosion:
            return TableFigure(kExplosionPoints, true, x, y, w, h);
        case kCross:
            return Cross(x, y, w, h);
        case kHeart:
            MakeSquare(x, y, w, h);
            return Heart(x, y, w);
        default:
            // Every other number throws.
            throw std::invalid_argument("unknown shape number " + std::to_string(shape));
    }
}

}  // namespace qv::fx
