#pragma once
// Region building blocks shared by the polygon and shape effect families:
// polygons from point lists, unions of several regions, and a frame split
// between the two pictures.

#include <initializer_list>
#include <span>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"
#include "transitions/effect.h"

namespace qv::fx {

// The closed polygon through the points, winding rule.
gdi::Region PolygonRegion(std::initializer_list<gdi::Point> points);

// The union of all regions, merged one by one in order (each merge is one
// linear pass over two sorted band lists).
gdi::Region UnionOf(std::span<const gdi::Region> regions);

// Draws `inside` onto the frame within the region and `outside` everywhere
// else in the effect's rectangle: the same pixels as drawing all of
// `outside` and then `inside` clipped to the region, with one frame copy
// instead of two. Leaves no clipping region selected.
void DrawInsideAndOut(const EffectArgs& args, const gdi::Region& region, const gdi::Bitmap& inside,
                      const gdi::Bitmap& outside);

}  // namespace qv::fx
