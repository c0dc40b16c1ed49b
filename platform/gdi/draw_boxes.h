#pragma once
// Where a drawing operation lands: the destination rectangle (already inside
// the bitmap) intersected with the canvas's clipping region, as pixman boxes
// grouped into bands (rows with the same runs). Bands are sorted by y, boxes
// within a band by x.

#include <pixman.h>

#include <span>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace qv::gdi::detail {

struct Band {
    int top;
    int bottom;  // exclusive
    std::span<const pixman_box32_t> boxes;
};

class DrawBoxes {
  public:
    DrawBoxes(const Region* clip, const Rect& dest);
    ~DrawBoxes();
    DrawBoxes(const DrawBoxes&) = delete;
    DrawBoxes& operator=(const DrawBoxes&) = delete;

    bool IsEmpty() const { return bands_.empty(); }
    const std::vector<Band>& Bands() const { return bands_; }
    // True when the whole destination rectangle is drawn (no clipping left).
    bool IsWholeRect() const { return whole_; }

  private:
    pixman_region32_t region_;
    pixman_box32_t single_;
    std::vector<Band> bands_;
    bool whole_ = false;
};

}  // namespace qv::gdi::detail
