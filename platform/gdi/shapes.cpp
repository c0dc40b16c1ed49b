// Scan conversion of ellipses, rounded rectangles and polygons into regions.
// Every shape is decided by pixel centres; see region.h for the rules.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/gdi/band_builder.h"
#include "platform/gdi/region.h"

namespace qv::gdi {

namespace {

using detail::BandBuilder;
using detail::Run;
using u128 = unsigned __int128;

// C++ division truncates toward zero, so negative values take a separate path that rounds down: v
// = -3 gives -((3 + 1) / 2) = -2, the floor of -1.5.
std::int64_t FloorDiv2(std::int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
// Ceiling by negation of the floor: CeilDiv2(-3) = -FloorDiv2(3) = -1, and CeilDiv2(3) =
// -FloorDiv2(-3) = 2.
std::int64_t CeilDiv2(std::int64_t v) {
    return -FloorDiv2(-v);
}

// Largest s with s * s <= k, for k < 2^126.
std::uint64_t ISqrt(u128 k) {
    // The long double root can be off by a little for large k, so the two loops step down and then
    // up to the exact integer root; for k = 10 the start is 3, 9 <= 10 and 16 > 10, so 3 stays.
    std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(k)));
    while (s > 0 && u128{s} * s > k) --s;
    while (u128{s + 1} * (s + 1) <= k) ++s;
    return s;
}

// A normalised ellipse box with the row test in exact integer arithmetic.
class EllipseRows {
  public:
    // Sides below 2^31 keep w^2 h^2 below 2^124, so the product K in RowRun fits in 128 bits and
    // within the range ISqrt accepts.
    EllipseRows(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
        : l_(l), t_(t), r_(r), b_(b), w_(r - l), h_(b - t) {
        constexpr std::int64_t kLimit = std::int64_t{1} << 31;
        if (w_ >= kLimit || h_ >= kLimit) {
            throw std::invalid_argument("ellipse box is too large");
        }
    }

    bool IsEmpty() const { return w_ <= 0 || h_ <= 0; }
    std::int64_t Top() const { return t_; }
    std::int64_t Bottom() const { return b_; }

    // The run of row y: the x with (2x + 1 - l - r)^2 h^2 <= w^2 (h^2 - dy^2),
    // dy = 2y + 1 - t - b; that is |2x + 1 - l - r| <= floor(sqrt(K) / h).
    std::optional<Run> RowRun(std::int64_t y) const {
        if (IsEmpty() || y < t_ || y >= b_) return std::nullopt;
        // Doubled coordinates keep the row centre y + 0.5 integral: dy is twice the offset of that
        // centre from the box centre.
        const std::int64_t dy = 2 * y + 1 - t_ - b_;
        const u128 hh = u128(h_) * u128(h_);
        const u128 dd = u128(dy < 0 ? -dy : dy) * u128(dy < 0 ? -dy : dy);
        if (dd > hh) return std::nullopt;
        const u128 k = u128(w_) * u128(w_) * (hh - dd);
        // floor(ISqrt(K) / h) equals floor(sqrt(K) / h), because dividing an integer floor by h
        // floors the same value.
        const std::int64_t d = static_cast<std::int64_t>(ISqrt(k) / static_cast<std::uint64_t>(h_));
        // Example: box 0 0 4 4, y = 0 gives dy = -3, K = 16 * 7 = 112, ISqrt = 10, d = 2, c = 3,
        // x0 = CeilDiv2(1) = 1, x1 = FloorDiv2(5) = 2, so the run is [1, 3).
        const std::int64_t c = l_ + r_ - 1;  // 2x - c must lie in [-d, d]
        const std::int64_t x0 = CeilDiv2(c - d);
        const std::int64_t x1 = FloorDiv2(c + d);
        if (x1 < x0) return std::nullopt;
        return Run{x0, x1 + 1};
    }

  private:
    std::int64_t l_, t_, r_, b_, w_, h_;
};

}  // namespace

Region Region::Ellipse(int left, int top, int right, int bottom) {
    const Rect box = Rect{left, top, right, bottom}.Normalized();
    const EllipseRows ellipse(box.left, box.top, box.right, box.bottom);
    BandBuilder builder;
    if (ellipse.IsEmpty()) return builder.Finish();
    std::vector<Run> runs;
    // AddRow is called for every row of the box, with an empty list when the row has no run.
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        runs.clear();
        if (auto run = ellipse.RowRun(y)) runs.push_back(*run);
        builder.AddRow(static_cast<int>(y), runs);
    }
    return builder.Finish();
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ellipse_width,
                         int ellipse_height) {
    const Rect box = Rect{left, top, right, bottom}.Normalized();
    const std::int64_t l = box.left, t = box.top, r = box.right, b = box.bottom;
    BandBuilder builder;
    if (r <= l || b <= t) return builder.Finish();
    // Corner sizes are taken by absolute value and clamped to the box, so the corner ellipses
    // never reach outside it.
    const std::int64_t ew = std::min<std::int64_t>(std::abs(std::int64_t{ellipse_width}), r - l);
    const std::int64_t eh = std::min<std::int64_t>(std::abs(std::int64_t{ellipse_height}), b - t);
    const EllipseRows corners[4] = {
        EllipseRows(l, t, l + ew, t + eh), EllipseRows(r - ew, t, r, t + eh),
        EllipseRows(l, b - eh, l + ew, b), EllipseRows(r - ew, b - eh, r, b)};
    // The vertical bar of the cross: 2l + ew <= 2x + 1 <= 2r - ew.
    const Run column_bar{CeilDiv2(2 * l + ew - 1), FloorDiv2(2 * r - ew - 1) + 1};
    std::vector<Run> runs;
    for (std::int64_t y = t; y < b; ++y) {
        runs.clear();
        const std::int64_t twice = 2 * y + 1;
        // Rows whose centre lies between the corner ellipses' centre rows span the full width. For
        // box 0 0 10 10 with ew = eh = 4 these are rows 2 to 7, and the column bar is [2, 8).
        if (2 * t + eh <= twice && twice <= 2 * b - eh) {
            runs.push_back(Run{l, r});  // the horizontal bar of the cross
        } else {
            runs.push_back(column_bar);
            for (const EllipseRows& corner : corners) {
                if (auto run = corner.RowRun(y)) runs.push_back(*run);
            }
        }
        // Clamping keeps every run within [l, r).
        for (Run& run : runs) {
            run.begin = std::max(run.begin, l);
            run.end = std::min(run.end, r);
        }
        builder.AddRow(static_cast<int>(y), runs);
    }
    return builder.Finish();
}

namespace {

// direction is +1 when the edge runs toward larger y, -1 otherwise; it feeds the winding count.
struct Edge {
    std::int64_t x0, y0, x1, y1;
    std::int64_t top, bottom;  // rows [top, bottom) that the edge crosses
    int direction;
};

struct Crossing {
    double x;
    int direction;
};

// Smallest integer x with x + 0.5 >= c.
std::int64_t FirstPixelAtOrRightOf(double c) {
    // ceil(c - 0.5) can land one off after rounding, and the loops correct it. c = 2.5 gives 2
    // (centre 2.5 >= 2.5), c = 2.6 gives 3.
    std::int64_t x = static_cast<std::int64_t>(std::ceil(c - 0.5));
    while (static_cast<double>(x - 1) + 0.5 >= c) --x;
    while (static_cast<double>(x) + 0.5 < c) ++x;
    return x;
}

}  // namespace

Region Region::Polygon(std::span<const Point> points) {
    BandBuilder builder;
    if (points.size() < 3) return builder.Finish();
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        // A horizontal edge is skipped; keeping only non-horizontal edges also makes the division
        // at the crossing never divide by zero.
        if (a.y == b.y) continue;  // never crosses a row centre
        edges.push_back(
            Edge{a.x, a.y, b.x, b.y, std::min(a.y, b.y), std::max(a.y, b.y), b.y > a.y ? 1 : -1});
    }
    if (edges.empty()) return builder.Finish();
    // Edges sorted by top enter the active list in order through the next index.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top < b.top; });
    std::int64_t last_row = edges.front().bottom;
    for (const Edge& e : edges) last_row = std::max(last_row, e.bottom);

    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<Run> runs;
    std::size_t next = 0;
    for (std::int64_t y = edges.front().top; y < last_row; ++y) {
        // With integer endpoints, a row centre y + 0.5 lies on the edge exactly when top <= y <
        // bottom, so edges are dropped once bottom <= y.
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
        while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
        crossings.clear();
        const double yc = static_cast<double>(y) + 0.5;
        for (const Edge* e : active) {
            const double x = static_cast<double>(e->x0) + (yc - static_cast<double>(e->y0)) *
                                                              static_cast<double>(e->x1 - e->x0) /
                                                              static_cast<double>(e->y1 - e->y0);
            crossings.push_back(Crossing{x, e->direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        runs.clear();
        int winding = 0;
        // Non-zero winding: a span between consecutive crossings is filled when the running
        // direction sum is not zero. Crossings 1.2 and 4.0 give the run [1, 4), the pixels with
        // centres 1.5, 2.5 and 3.5.
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            if (winding == 0) continue;
            runs.push_back(Run{FirstPixelAtOrRightOf(crossings[i].x),
                               FirstPixelAtOrRightOf(crossings[i + 1].x)});
        }
        // Every row from the first edge top up to last_row is added, including rows with no runs.
        builder.AddRow(static_cast<int>(y), runs);
    }
    return builder.Finish();
}

}  // namespace qv::gdi
