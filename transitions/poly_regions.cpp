/*
 * Region helpers: polygon regions from point lists, unions, and a frame split between two bitmaps
 * by clipping.
 */
#include "transitions/poly_regions.h"

namespace qv::fx {

gdi::Region PolygonRegion(std::initializer_list<gdi::Point> points) {
    return gdi::Region::Polygon(std::span<const gdi::Point>(points.begin(), points.size()));
}

gdi::Region UnionOf(std::span<const gdi::Region> regions) {
    // Starts empty, so an empty span yields an empty region.
    gdi::Region all;
    for (const gdi::Region& r : regions) all.Combine(all, r, gdi::CombineMode::Or);
    return all;
}

void DrawInsideAndOut(const EffectArgs& args, const gdi::Region& region, const gdi::Bitmap& inside,
                      const gdi::Bitmap& outside) {
    // The guard clears the clip however the function leaves, by return or by exception.
    struct Unclip {
        gdi::Canvas& canvas;
        ~Unclip() { canvas.SelectClipRegion(nullptr); }
    } unclip{args.canvas};
    const gdi::Region rest =
        gdi::Region::Combined(gdi::Region::Rectangle(args.rect), region, gdi::CombineMode::Diff);
    args.canvas.SelectClipRegion(&rest);
    args.canvas.Draw(0, 0, outside);
    args.canvas.SelectClipRegion(&region);
    args.canvas.Draw(0, 0, inside);
}

}  // namespace qv::fx
