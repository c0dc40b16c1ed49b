/*
 * Wraps a pixman 32-bit region as a value type: each constructor initialises the pixman struct and
 * the destructor finishes it, and pixman calls that can fail go through Check, which turns a false
 * result into std::bad_alloc. FromRects builds a region from a box list in one call after putting
 * the boxes in band order; Combine maps each mode onto pixman's set operations, building Xor from
 * two differences and a union. The queries read pixman's extents and box list.
 */
#include "platform/gdi/region.h"

#include <algorithm>

#include <new>
#include <utility>

namespace qv::gdi {

namespace {

void Check(pixman_bool_t ok) {
    if (!ok) throw std::bad_alloc();
}

}  // namespace

Region::Region() {
    pixman_region32_init(&region_);
}

Region::~Region() {
    pixman_region32_fini(&region_);
}

Region::Region(const Region& other) {
    // Initialised first so a failed copy still leaves a region that can be finished; the
    // destructor does not run when the constructor throws.
    pixman_region32_init(&region_);
    if (!pixman_region32_copy(&region_, &other.region_)) {
        pixman_region32_fini(&region_);
        throw std::bad_alloc();
    }
}

Region& Region::operator=(const Region& other) {
    if (this != &other) Check(pixman_region32_copy(&region_, &other.region_));
    return *this;
}

// A pixman region is a plain struct (extents plus a data pointer, which is
// either null or a shared static for the empty and broken states), so moving
// is copying the struct and re-initialising the source.
Region::Region(Region&& other) noexcept : region_(other.region_) {
    // The source gets an empty region of its own, so its destructor does not free the boxes now
    // held here.
    pixman_region32_init(&other.region_);
}

Region& Region::operator=(Region&& other) noexcept {
    if (this != &other) {
        // Frees this region's own boxes before the struct is overwritten.
        pixman_region32_fini(&region_);
        region_ = other.region_;
        pixman_region32_init(&other.region_);
    }
    return *this;
}

Region Region::Rectangle(int left, int top, int right, int bottom) {
    const Rect r = Rect{left, top, right, bottom}.Normalized();
    return FromRects(std::span<const Rect>(&r, 1));
}

namespace {
bool BandOrder(const pixman_box32_t& a, const pixman_box32_t& b) {
    return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
}
}  // namespace

Region Region::FromRects(std::span<const Rect> rects) {
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(rects.size());
    for (const Rect& rect : rects) {
        // Corners are put in order and empty boxes dropped, so (5, 5, 2, 8) becomes (2, 5, 5, 8)
        // and a list of only empty rectangles gives an empty region.
        const Rect r = rect.Normalized();
        if (r.IsEmpty()) continue;
        boxes.push_back(pixman_box32_t{r.left, r.top, r.right, r.bottom});
    }
    Region result;
    if (boxes.empty()) return result;
    // pixman validates an unsorted list with a sort that is slow on inputs
    // such as two sorted lists end to end; hand it the boxes in band order.
    if (!std::is_sorted(boxes.begin(), boxes.end(), BandOrder))
        std::sort(boxes.begin(), boxes.end(), BandOrder);
    // init_rects initialises the struct anew, so the default one is finished first; on failure it
    // is initialised again so result's destructor finds a valid region.
    pixman_region32_fini(&result.region_);
    if (!pixman_region32_init_rects(&result.region_, boxes.data(),
                                    static_cast<int>(boxes.size()))) {
        pixman_region32_init(&result.region_);
        throw std::bad_alloc();
    }
    return result;
}

void Region::Combine(const Region& a, const Region& b, CombineMode mode) {
    pixman_region32_t* out = &region_;
    switch (mode) {
        case CombineMode::Or:
            Check(pixman_region32_union(out, a.Native(), b.Native()));
            break;
        case CombineMode::And:
            Check(pixman_region32_intersect(out, a.Native(), b.Native()));
            break;
        case CombineMode::Diff:
            Check(pixman_region32_subtract(out, a.Native(), b.Native()));
            break;
        case CombineMode::Copy:
            Check(pixman_region32_copy(out, a.Native()));
            break;
        // Both differences go into temporaries before out is written, so a or b may be this
        // region.
        case CombineMode::Xor: {
            Region a_only;
            Region b_only;
            Check(pixman_region32_subtract(&a_only.region_, a.Native(), b.Native()));
            Check(pixman_region32_subtract(&b_only.region_, b.Native(), a.Native()));
            Check(pixman_region32_union(out, &a_only.region_, &b_only.region_));
            break;
        }
    }
}

Region Region::Combined(const Region& a, const Region& b, CombineMode mode) {
    Region result;
    result.Combine(a, b, mode);
    return result;
}

void Region::Clear() {
    // Finishing and re-initialising frees the boxes and leaves the empty state.
    pixman_region32_fini(&region_);
    pixman_region32_init(&region_);
}

void Region::Offset(int dx, int dy) {
    pixman_region32_translate(&region_, dx, dy);
}

bool Region::IsEmpty() const {
    return !pixman_region32_not_empty(&region_);
}

bool Region::Contains(int x, int y) const {
    return pixman_region32_contains_point(&region_, x, y, nullptr);
}

Rect Region::Bounds() const {
    // Returns (0, 0, 0, 0) for every empty region, whatever its stored extents hold.
    if (IsEmpty()) return Rect{};
    const pixman_box32_t* e = pixman_region32_extents(&region_);
    return Rect{e->x1, e->y1, e->x2, e->y2};
}

long long Region::Area() const {
    // Boxes never overlap, so summing their areas counts each pixel once; e.g. boxes 3 x 2 and 1 x
    // 4 give 10, and each product is taken in 64 bits.
    long long area = 0;
    for (const Rect& r : Rects()) {
        area += static_cast<long long>(r.Width()) * r.Height();
    }
    return area;
}

std::vector<Rect> Region::Rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &n);
    std::vector<Rect> rects;
    rects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rects.push_back(Rect{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return rects;
}

std::size_t Region::RectCount() const {
    return static_cast<std::size_t>(pixman_region32_n_rects(&region_));
}

bool operator==(const Region& a, const Region& b) {
    return pixman_region32_equal(a.Native(), b.Native());
}

}  // namespace qv::gdi
