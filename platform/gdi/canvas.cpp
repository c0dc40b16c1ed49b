// Clipping, block copies, fills and pen lines of the canvas.

#include "platform/gdi/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/gdi/draw_boxes.h"

namespace qv::gdi {

namespace {

using detail::Band;
using detail::DrawBoxes;

// Intersects the rectangle given in 64-bit coordinates with [0, w) x [0, h).
Rect ClampToBitmap(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, int w, int h) {
    // Works in 64 bits so callers can pass sums such as dx + w without overflow; e.g. (-5, 2, 10,
    // 8) in a 6 x 4 bitmap gives (0, 2, 6, 4), and anything with no area gives the empty Rect.
    l = std::max<std::int64_t>(l, 0);
    t = std::max<std::int64_t>(t, 0);
    r = std::min<std::int64_t>(r, w);
    b = std::min<std::int64_t>(b, h);
    if (r <= l || b <= t) return Rect{};
    return Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

void FillBoxes(Bitmap& target, const DrawBoxes& boxes, Color color) {
    if (boxes.IsEmpty()) return;
    // One row's worth of the colour in blue, green, red order; every box lies inside the bitmap,
    // so each run copies a prefix of it and the row padding is never touched.
    std::vector<std::uint8_t> pattern(static_cast<std::size_t>(target.Width()) * 3);
    for (std::size_t i = 0; i < pattern.size(); i += 3) {
        pattern[i] = color.b;
        pattern[i + 1] = color.g;
        pattern[i + 2] = color.r;
    }
    for (const Band& band : boxes.Bands()) {
        for (int y = band.top; y < band.bottom; ++y) {
            std::uint8_t* row = target.Row(y);
            for (const pixman_box32_t& box : band.boxes) {
                std::memcpy(row + 3 * box.x1, pattern.data(),
                            3 * static_cast<std::size_t>(box.x2 - box.x1));
            }
        }
    }
}

}  // namespace

// Stores a copy, so later changes to the caller's region do not reach the canvas.
void Canvas::SelectClipRegion(const Region* region) {
    if (region == nullptr) {
        clip_.reset();
    } else {
        clip_ = *region;
    }
}

void Canvas::Copy(int dx, int dy, const Bitmap& source, int sx, int sy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    Bitmap& target = *target_;
    // Source pixel = destination pixel + (ox, oy). The source's bounds, moved
    // into destination coordinates, limit the destination rectangle.
    const std::int64_t ox = std::int64_t{sx} - dx;
    const std::int64_t oy = std::int64_t{sy} - dy;
    // Example: dx = 10, sx = 0, w = 20 and a source 15 wide give ox = -10, so the destination
    // columns run from max(10, 10) = 10 up to min(30, 25) = 25.
    const Rect dest =
        ClampToBitmap(std::max<std::int64_t>(dx, -ox), std::max<std::int64_t>(dy, -oy),
                      std::min<std::int64_t>(std::int64_t{dx} + w, source.Width() - ox),
                      std::min<std::int64_t>(std::int64_t{dy} + h, source.Height() - oy),
                      target.Width(), target.Height());
    if (dest.IsEmpty()) return;
    const DrawBoxes boxes(ClipRegion(), dest);
    if (boxes.IsEmpty()) return;

    // Within one bitmap, visit rows and runs so that no source pixel is
    // overwritten before it has been read: bottom-up when moving down, and
    // right to left along a row when moving right on the same rows.
    const bool self = &source == &target;
    // Moving down puts each source row above its destination row, so visiting rows bottom-up reads
    // every source row before it is overwritten.
    const bool bottom_up = self && oy < 0;
    // Only when oy is 0 does a box share its row with its source, which memmove handles within the
    // box; moving right, the boxes go right to left so one box's write cannot reach a box whose
    // source is still unread.
    const bool right_to_left = self && oy == 0 && ox < 0;
    const auto copy_row = [&](const Band& band, int y) {
        std::uint8_t* d = target.Row(y);
        // y + oy stays inside the source because the destination rectangle was clamped to the
        // source's bounds.
        const std::uint8_t* s = source.Row(static_cast<int>(y + oy));
        if (!self) {
            for (const pixman_box32_t& box : band.boxes) {
                std::memcpy(d + 3 * box.x1, s + 3 * (box.x1 + ox),
                            3 * static_cast<std::size_t>(box.x2 - box.x1));
            }
        } else if (!right_to_left) {
            for (const pixman_box32_t& box : band.boxes) {
                std::memmove(d + 3 * box.x1, s + 3 * (box.x1 + ox),
                             3 * static_cast<std::size_t>(box.x2 - box.x1));
            }
        } else {
            for (auto box = band.boxes.rbegin(); box != band.boxes.rend(); ++box) {
                std::memmove(d + 3 * box->x1, s + 3 * (box->x1 + ox),
                             3 * static_cast<std::size_t>(box->x2 - box->x1));
            }
        }
    };
    const auto& bands = boxes.Bands();
    if (bottom_up) {
        for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
            for (int y = band->bottom - 1; y >= band->top; --y) copy_row(*band, y);
        }
    } else {
        for (const Band& band : bands) {
            for (int y = band.top; y < band.bottom; ++y) copy_row(band, y);
        }
    }
}

void Canvas::FillRect(const Rect& rect, Color color) {
    const Rect r = rect.Normalized();
    const Rect dest =
        ClampToBitmap(r.left, r.top, r.right, r.bottom, target_->Width(), target_->Height());
    if (dest.IsEmpty()) return;
    FillBoxes(*target_, DrawBoxes(ClipRegion(), dest), color);
}

void Canvas::LineTo(int x, int y) {
    const Point from = pen_pos_;
    std::int64_t l, t, r, b;
    // A zero-length line draws nothing; the pen is already at the end point.
    if (from.x == x && from.y == y) {
        return;
    } else if (from.x == x) {
        // Vertical: from the start pixel toward the end point, which is left out.
        l = x;
        r = std::int64_t{x} + 1;
        // Example: from (2, 5) to (2, 1) gives t = 2 and b = 6, rows 2 to 5: the start pixel is
        // drawn and the end pixel is not.
        t = y > from.y ? from.y : std::int64_t{y} + 1;
        b = y > from.y ? y : std::int64_t{from.y} + 1;
    } else if (from.y == y) {
        t = y;
        b = std::int64_t{y} + 1;
        l = x > from.x ? from.x : std::int64_t{x} + 1;
        r = x > from.x ? x : std::int64_t{from.x} + 1;
    } else {
        // Thrown before pen_pos_ changes, so a slanted line leaves the pen where it was.
        throw std::invalid_argument("only horizontal and vertical lines can be drawn");
    }
    // The pen moves even when the line is clipped away entirely.
    pen_pos_ = Point{x, y};
    const Rect dest = ClampToBitmap(l, t, r, b, target_->Width(), target_->Height());
    if (dest.IsEmpty()) return;
    FillBoxes(*target_, DrawBoxes(ClipRegion(), dest), pen_);
}

}  // namespace qv::gdi
