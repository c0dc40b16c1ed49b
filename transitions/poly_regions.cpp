#include "transitions/poly_regions.h"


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

}  // namespace qv::fx
