#pragma once
// A region: a set of pixels, kept as pixman's 32-bit region (a list of
// y-x bands of half-open boxes; within a band the boxes are sorted by x and
// do not touch, bands are sorted by y). Pixel (x, y) is the unit square with
// centre (x + 0.5, y + 0.5); every shape is decided by its pixel centres.
//
// The factories scan-convert each shape in exact arithmetic into rows of runs,
// merge equal consecutive rows into bands and build the region in one step.
// A region may reach outside any bitmap; drawing only uses the part inside.
//
// Value type: copying copies the set, moving steals it (the moved-from region
// is empty). Every operation that allocates throws std::bad_alloc on failure.

#include <pixman.h>

#include <cstddef>
#include <span>
#include <vector>

#include "platform/gdi/types.h"

namespace qv::gdi {

enum class CombineMode {
    Or,    // union
    And,   // intersection
    Xor,   // pixels in exactly one of the two
    Diff,  // pixels of the first that are not in the second
    Copy,  // the first, unchanged
};

class Region {
  public:
    Region();  // empty
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(Region&& other) noexcept;

    // l <= x < r and t <= y < b after swapping the corners into order.
    static Region Rectangle(int left, int top, int right, int bottom);
    static Region Rectangle(const Rect& rect) {
        return Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    }
    // The ellipse inscribed in the box (corners swapped into order):
    // (2x + 1 - l - r)^2 * h^2 + (2y + 1 - t - b)^2 * w^2 <= w^2 * h^2.
    // An empty box gives an empty region. Throws std::invalid_argument when
    // the box is 2^31 or more wide or high.
    static Region Ellipse(int left, int top, int right, int bottom);
    // The box with its corners rounded by ellipses of ellipse_width x
    // ellipse_height (absolute values, each at most the box's side): the
    // cross of the box minus the corner cells, plus the four corner ellipses.
    static Region RoundRect(int left, int top, int right, int bottom, int ellipse_width,
                            int ellipse_height);
    // The closed polygon through the points (last joined to first) under the
    // winding rule: on row y each edge with min(y0, y1) <= y + 0.5 < max(y0, y1)
    // crosses at x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0) (double), +1 going
    // down, -1 going up; a pixel belongs when the winding sum of the crossings
    // at or left of its centre is not zero. Fewer than 3 points: empty.
    static Region Polygon(std::span<const Point> points);
    // The union of the rectangles, each with its corners swapped into order;
    // built in one pass, however many rectangles there are.
    static Region FromRects(std::span<const Rect> rects);

    // *this becomes (a mode b); a and b may be *this. Copy ignores b.
    void Combine(const Region& a, const Region& b, CombineMode mode);
    static Region Combined(const Region& a, const Region& b, CombineMode mode);

    void Clear();                 // becomes empty
    void Offset(int dx, int dy);  // moves every pixel by (dx, dy)
    bool IsEmpty() const;
    bool Contains(int x, int y) const;
    // Bounding box; (0, 0, 0, 0) when empty.
    Rect Bounds() const;
    // Number of pixels (64-bit: regions may be large).
    long long Area() const;

    // The boxes in band order (see the top of this file).
    std::vector<Rect> Rects() const;
    std::size_t RectCount() const;

    // Same pixel set.
    friend bool operator==(const Region& a, const Region& b);

    // For the drawing code of this layer.
    const pixman_region32_t* Native() const { return &region_; }
    pixman_region32_t* Native() { return &region_; }

  private:
    pixman_region32_t region_;
};

}  // namespace qv::gdi
