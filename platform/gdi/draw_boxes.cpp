/*
 * Turns a destination rectangle and an optional clip into row bands of boxes: without a clip one
 * box kept in single_ forms the only band; with one, pixman intersects clip and rectangle and
 * consecutive boxes sharing a top edge form a band. The spans point into region_ or single_, so
 * the bands are valid only while the object lives.
 */
#include "platform/gdi/draw_boxes.h"

#include <new>

namespace qv::gdi::detail {

DrawBoxes::DrawBoxes(const Region* clip, const Rect& dest) : single_{} {
    pixman_region32_init(&region_);
    if (dest.IsEmpty()) return;
    if (clip == nullptr) {
        single_ = pixman_box32_t{dest.left, dest.top, dest.right, dest.bottom};
        bands_.push_back(Band{dest.top, dest.bottom, std::span<const pixman_box32_t>(&single_, 1)});
        whole_ = true;
        return;
    }
    if (!pixman_region32_intersect_rect(&region_, clip->Native(), dest.left, dest.top,
                                        static_cast<unsigned>(dest.Width()),
                                        static_cast<unsigned>(dest.Height()))) {
        pixman_region32_fini(&region_);
        // A throwing constructor skips the destructor, so the region is finished here first.
        throw std::bad_alloc();
    }
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &n);
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && boxes[j].y1 == boxes[i].y1) ++j;
        bands_.push_back(
            Band{boxes[i].y1, boxes[i].y2,
                 std::span<const pixman_box32_t>(boxes + i, static_cast<std::size_t>(j - i))});
        i = j;
    }
    whole_ = n == 1 && boxes[0].x1 == dest.left && boxes[0].y1 == dest.top &&
             boxes[0].x2 == dest.right && boxes[0].y2 == dest.bottom;
}

DrawBoxes::~DrawBoxes() {
    pixman_region32_fini(&region_);
}

}  // namespace qv::gdi::detail
