#include "transitions/poly_regions.h"

#include <algorithm>

namespace qv::fx {

gdi::Region PolygonRegion(std::initializer_list<gdi::Point> points) {
    return gdi::Region::Polygon(std::span<const gdi::Point>(points.begin(), points.size()));
}

gdi::Region UnionOf(std::span<const gdi::Region> regions) {
    if (regions.size() == 1) return regions.front();
    std::vector<gdi::Rect> rects;
    for (const gdi::Region& r : regions) {
        const auto part = r.Rects();
        rects.insert(rects.end(), part.begin(), part.end());
    }
    return gdi::Region::FromRects(rects);
}

namespace {

struct Span {
    int begin;
    int end;  // exclusive
};

}  // namespace

// Works row by row: every row of `clip` collects the spans that the tile
// copies put on it (counted first, then filled into one flat buffer), sorts
// and merges them, and rows with equal runs are joined into one band. The
// boxes come out in band order, so the region is made in one step.
gdi::Region UnionOfTiles(const gdi::Region& tile, std::span<const gdi::Point> offsets,
                         const gdi::Rect& clip) {
    const std::vector<gdi::Rect> parts = tile.Rects();
    if (parts.empty() || offsets.empty() || clip.IsEmpty()) return {};
    const int rows = clip.Height();

    // Clips one moved part to the clip box; false when nothing is left.
    auto place = [&clip](const gdi::Rect& r, const gdi::Point& o, gdi::Rect& out) {
        out = gdi::Rect{std::max(r.left + o.x, clip.left), std::max(r.top + o.y, clip.top),
                        std::min(r.right + o.x, clip.right), std::min(r.bottom + o.y, clip.bottom)};
        return !out.IsEmpty();
    };

    std::vector<int> start(static_cast<size_t>(rows) + 1, 0);
    gdi::Rect r;
    for (const gdi::Point& o : offsets)
        for (const gdi::Rect& part : parts)
            if (place(part, o, r))
                for (int y = r.top; y < r.bottom; ++y) ++start[y - clip.top + 1];
    for (int i = 0; i < rows; ++i) start[i + 1] += start[i];
    if (start[rows] == 0) return {};

    std::vector<Span> spans(static_cast<size_t>(start[rows]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const gdi::Point& o : offsets)
        for (const gdi::Rect& part : parts)
            if (place(part, o, r))
                for (int y = r.top; y < r.bottom; ++y) spans[fill[y - clip.top]++] = Span{r.left, r.right};

    std::vector<gdi::Rect> boxes;
    std::vector<Span> runs, band_runs;
    size_t band_first = 0;  // index in boxes of the open band's first box
    int band_end = clip.top;
    for (int row = 0; row < rows; ++row) {
        auto first = spans.begin() + start[row];
        auto last = spans.begin() + start[row + 1];
        std::sort(first, last, [](const Span& a, const Span& b) { return a.begin < b.begin; });
        runs.clear();
        for (auto s = first; s != last; ++s) {
            if (!runs.empty() && s->begin <= runs.back().end) runs.back().end = std::max(runs.back().end, s->end);
            else runs.push_back(*s);
        }
        const int y = clip.top + row;
        const bool same = y == band_end && runs.size() == band_runs.size() && !runs.empty() &&
                          std::equal(runs.begin(), runs.end(), band_runs.begin(), [](const Span& a, const Span& b) {
                              return a.begin == b.begin && a.end == b.end;
                          });
        if (same) {
            for (size_t i = band_first; i < boxes.size(); ++i) boxes[i].bottom = y + 1;
            band_end = y + 1;
            continue;
        }
        if (runs.empty()) continue;
        band_first = boxes.size();
        for (const Span& s : runs) boxes.push_back(gdi::Rect{s.begin, y, s.end, y + 1});
        band_runs = runs;
        band_end = y + 1;
    }
    return gdi::Region::FromRects(boxes);
}

}  // namespace qv::fx
