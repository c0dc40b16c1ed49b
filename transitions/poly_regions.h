#pragma once
// Region building blocks shared by the polygon and shape effect families:
// polygons from point lists and fast unions of several regions.

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace qv::fx {

// The closed polygon through the points, winding rule.
gdi::Region PolygonRegion(std::initializer_list<gdi::Point> points);

// The union of all regions. Built in one pass from their rectangles, which
// gives the same pixels as merging them one by one, at a fraction of the cost.
gdi::Region UnionOf(std::span<const gdi::Region> regions);

}  // namespace qv::fx
