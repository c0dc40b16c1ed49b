#pragma once
// A growable list of rectangles from which one region is made in a single
// operation: the banded effects add hundreds or thousands of rectangles per
// frame, and combining them one by one would cost far more than the frame.
//
// Invariants: Count() <= Capacity(); Capacity() is a multiple of
// kGrowBy and grows by kGrowBy only when a rectangle is added to a full list;
// Bounds() is the smallest box holding every rectangle added (corners as
// given, not normalised), or the empty sentinel box while the list is empty.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace qv::fx {

class TComplexRegion {
  public:
    static constexpr std::size_t kGrowBy = 500;

    TComplexRegion();

    // Appends the rectangle (left, top)-(right, bottom); widens the bounds.
    void AddRect(int left, int top, int right, int bottom);

    // The union of every rectangle added, or nothing when none was added.
    // The caller owns the region.
    std::optional<gdi::Region> CreateRegion() const;

    std::size_t Count() const { return rects_.size(); }
    std::size_t Capacity() const { return capacity_; }
    const gdi::Rect& Bounds() const { return bounds_; }

  private:
    std::vector<gdi::Rect> rects_;
    std::size_t capacity_ = 0;
    gdi::Rect bounds_;
};

}  // namespace qv::fx
