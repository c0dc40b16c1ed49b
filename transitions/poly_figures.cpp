/*
 * Draws the polygon figure effects from one constant table. Each row, found by effect number,
 * lists up to four triangles or quadrilaterals whose corners are linear forms in the frame size
 * and the progress size. PolygonFigureEffect looks its row up once per instantiation. DrawFigures
 * evaluates every corner for the current rectangle and percent, turns each figure into a polygon
 * region, and reveals either their union or the frame rectangle with each figure XORed in.
 */
#include "transitions/poly_figures.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "transitions/poly_regions.h"
#include "transitions/row_lookup.h"

namespace qv::fx {
namespace {

// One coordinate as a sum of terms along its axis, where L is the frame's
// length on that axis (W or H) and q the progress size on it (pw or ph):
// len * L + mid * (L div 2) + prog * q + half_prog * (q div 2)
//   + half_rest * ((L - q) div 2).
struct Axis {
    int len = 0, mid = 0, prog = 0, half_prog = 0, half_rest = 0;

    // With W = 400 and pw = 100, E - 2 * P (len 1, prog -2) gives 400 - 200 = 200, and Hr gives
    // (400 - 100) / 2 = 150; the integer divisions drop the half pixel of odd lengths.
    constexpr int Value(int length, int progress) const {
        return len * length + mid * (length / 2) + prog * progress + half_prog * (progress / 2) +
               half_rest * ((length - progress) / 2);
    }
};
// Coefficients add term by term, so kRows can write corners such as C + P or E - 2 * P as
// constants.
constexpr Axis operator+(Axis a, Axis b) {
    return {a.len + b.len, a.mid + b.mid, a.prog + b.prog, a.half_prog + b.half_prog,
            a.half_rest + b.half_rest};
}
constexpr Axis operator*(int k, Axis a) {
    return {k * a.len, k * a.mid, k * a.prog, k * a.half_prog, k * a.half_rest};
}
constexpr Axis operator-(Axis a, Axis b) {
    return a + (-1) * b;
}

constexpr Axis O{};                // 0
constexpr Axis E{1, 0, 0, 0, 0};   // the far edge, W or H
constexpr Axis C{0, 1, 0, 0, 0};   // the centre, cx or cy
constexpr Axis P{0, 0, 1, 0, 0};   // pw or ph
constexpr Axis Hp{0, 0, 0, 1, 0};  // pw div 2 or ph div 2
constexpr Axis Hr{0, 0, 0, 0, 1};  // (W - pw) div 2 or (H - ph) div 2

struct Vertex {
    Axis x, y;
};

struct Figure {
    std::array<Vertex, 4> points{};
    // count is 3 or 4; Tri leaves the fourth vertex default, and DrawFigures reads only the first
    // count points.
    int count = 0;
};
constexpr Figure Tri(Vertex a, Vertex b, Vertex c) {
    return Figure{{a, b, c, Vertex{}}, 3};
}
constexpr Figure Quad(Vertex a, Vertex b, Vertex c, Vertex d) {
    return Figure{{a, b, c, d}, 4};
}

enum class Combine {
    Union,     // the union of the figures
    FrameXor,  // the frame rectangle, each figure combined into it by exclusive or
};

struct Row {
    int number = 0;
    Combine combine = Combine::Union;
    std::array<Figure, 4> figures{};
    int count = 0;
};
// Fills the figures in order. A row given more than four figures would index past the array, which
// the constant evaluation of kRows rejects.
constexpr Row MakeRow(int number, Combine combine, std::initializer_list<Figure> figures) {
    Row row{number, combine, {}, 0};
    for (const Figure& f : figures) row.figures[row.count++] = f;
    return row;
}
constexpr Combine U = Combine::Union;
constexpr Combine X = Combine::FrameXor;

// Rows 177 and 182 use FrameXor. In 177 the triangles hang from the edge midpoints with depth Hr,
// so at pw = 0 and even sizes they meet at the centre and tile the frame, revealing nothing, then
// shrink toward the edges. In 182, with W = 400 and pw = 100, the diamond's x corners are -100 and
// 500.
constexpr Row kRows[] = {
    MakeRow(133, U, {Tri({O, O}, {2 * P, O}, {O, 2 * P})}),
    MakeRow(134, U, {Tri({E, O}, {E - 2 * P, O}, {E, 2 * P})}),
    MakeRow(135, U, {Tri({O, E}, {2 * P, E}, {O, E - 2 * P})}),
    MakeRow(136, U, {Tri({E, E}, {E - 2 * P, E}, {E, E - 2 * P})}),
    MakeRow(137, U, {Tri({E, O}, {O, O}, {E, P}), Tri({E, E}, {O, E}, {O, E - P})}),
    MakeRow(138, U, {Tri({O, E}, {O, O}, {P, E}), Tri({E, E}, {E, O}, {E - P, O})}),
    MakeRow(141, U,
            {Tri({C, C}, {O, O}, {P, O}), Tri({C, C}, {O, E}, {O, E - P}),
             Tri({C, C}, {E, E}, {E - P, E}), Tri({C, C}, {E, O}, {E, P})}),
    MakeRow(142, U,
            {Tri({C, C}, {O, O}, {O, P}), Tri({C, C}, {O, E}, {P, E}),
             Tri({C, C}, {E, E}, {E, E - P}), Tri({C, C}, {E, O}, {E - P, O})}),
    MakeRow(171, U, {Tri({O, C - P}, {2 * P, C}, {O, C + P})}),
    MakeRow(172, U, {Tri({E, C - P}, {E - 2 * P, C}, {E, C + P})}),
    MakeRow(173, U, {Tri({C - P, O}, {C, 2 * P}, {C + P, O})}),
    MakeRow(174, U, {Tri({C - P, E}, {C, E - 2 * P}, {C + P, E})}),
    MakeRow(175, U, {Tri({O, C - P}, {P, C}, {O, C + P}), Tri({E, C - P}, {E - P, C}, {E, C + P})}),
    MakeRow(176, U,
            {Tri({C - P, O}, {C, 2 * P}, {C + P, O}), Tri({C - P, E}, {C, E - 2 * P}, {C + P, E})}),
    MakeRow(177, X,
            {Tri({O, C - Hr}, {Hr, C}, {O, C + Hr}), Tri({E, C - Hr}, {E - Hr, C}, {E, C + Hr}),
             Tri({C - Hr, O}, {C, Hr}, {C + Hr, O}), Tri({C - Hr, E}, {C, E - Hr}, {C + Hr, E})}),
    MakeRow(178, U,
            {Tri({O, C - Hp}, {Hp, C}, {O, C + Hp}), Tri({E, C - Hp}, {E - Hp, C}, {E, C + Hp}),
             Tri({C - Hp, O}, {C, Hp}, {C + Hp, O}), Tri({C - Hp, E}, {C, E - Hp}, {C + Hp, E})}),
    MakeRow(181, U, {Quad({C - P, C}, {C, C - P}, {C + P, C}, {C, C + P})}),
    MakeRow(182, X, {Quad({P - C, C}, {C, P - C}, {3 * C - P, C}, {C, 3 * C - P})}),
};

constexpr const Row& RowOf(int number) {
    return RowByNumber(kRows, number, "no polygon figure row for this effect number");
}

void DrawFigures(const Row& row, const EffectArgs& args) {
    const int w = args.rect.Width(), h = args.rect.Height();
    const ProgressSize ps = ProgressSizeOf(w, h, args.percent);
    std::vector<gdi::Region> parts;
    for (int i = 0; i < row.count; ++i) {
        const Figure& f = row.figures[i];
        std::array<gdi::Point, 4> points{};
        for (int k = 0; k < f.count; ++k)
            points[k] = gdi::Point{f.points[k].x.Value(w, ps.pw), f.points[k].y.Value(h, ps.ph)};
        parts.push_back(gdi::Region::Polygon(std::span<const gdi::Point>(points.data(), f.count)));
    }
    if (row.combine == Combine::Union) {
        RevealRegion(args, UnionOf(parts));
        return;
    }
    // Each XOR flips the figure's pixels, so inside the rectangle a pixel stays revealed only when
    // an even number of figures (zero included) cover it.
    gdi::Region region = gdi::Region::Rectangle(0, 0, w, h);
    for (const gdi::Region& part : parts) region.Combine(region, part, gdi::CombineMode::Xor);
    RevealRegion(args, region);
}

}  // namespace

template <int Number>
void PolygonFigureEffect(const EffectArgs& args) {
    // The lookup runs during compilation because it initialises a constexpr reference, so no frame
    // searches the table.
    static constexpr const Row& row = RowOf(Number);
    DrawFigures(row, args);
}

// The explicit instantiations cover exactly the numbers in kRows; any other number has no
// definition to link against.
template void PolygonFigureEffect<133>(const EffectArgs&);
template void PolygonFigureEffect<134>(const EffectArgs&);
template void PolygonFigureEffect<135>(const EffectArgs&);
template void PolygonFigureEffect<136>(const EffectArgs&);
template void PolygonFigureEffect<137>(const EffectArgs&);
template void PolygonFigureEffect<138>(const EffectArgs&);
template void PolygonFigureEffect<141>(const EffectArgs&);
template void PolygonFigureEffect<142>(const EffectArgs&);
template void PolygonFigureEffect<171>(const EffectArgs&);
template void PolygonFigureEffect<172>(const EffectArgs&);
template void PolygonFigureEffect<173>(const EffectArgs&);
template void PolygonFigureEffect<174>(const EffectArgs&);
template void PolygonFigureEffect<175>(const EffectArgs&);
template void PolygonFigureEffect<176>(const EffectArgs&);
template void PolygonFigureEffect<177>(const EffectArgs&);
template void PolygonFigureEffect<178>(const EffectArgs&);
template void PolygonFigureEffect<181>(const EffectArgs&);
template void PolygonFigureEffect<182>(const EffectArgs&);

}  // namespace qv::fx
