#include "transitions/complex_region.h"

#include <algorithm>
#include <limits>

namespace qv::fx {

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
}  // namespace

// The minima start at the largest integer and the maxima just above the
// smallest, so the first rectangle sets all four.
TComplexRegion::TComplexRegion() : bounds_{kIntMax, kIntMax, kIntMin + 1, kIntMin + 1} {}

void TComplexRegion::AddRect(int left, int top, int right, int bottom) {
    if (rects_.size() == capacity_) {
        capacity_ += kGrowBy;
        rects_.reserve(capacity_);
    }
    rects_.push_back(gdi::Rect{left, top, right, bottom});
    bounds_.left = std::min(bounds_.left, left);
    bounds_.top = std::min(bounds_.top, top);
    bounds_.right = std::max(bounds_.right, right);
    bounds_.bottom = std::max(bounds_.bottom, bottom);
}

std::optional<gdi::Region> TComplexRegion::CreateRegion() const {
    if (rects_.empty()) return std::nullopt;
    return gdi::Region::FromRects(rects_);
}

}  // namespace qv::fx
