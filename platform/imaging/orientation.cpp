// Stored pixel (x, y) of a W x H picture goes to (x', y') of the picture as
// shown:
//   1 (x, y)            2 (W-1-x, y)        3 (W-1-x, H-1-y)    4 (x, H-1-y)
//   5 (y, x)            6 (H-1-y, x)        7 (H-1-y, W-1-x)    8 (y, W-1-x)

#include "platform/imaging/orientation.h"

#include <algorithm>
#include <cstring>

namespace qv::imaging {

int ValidOrientation(int orientation) {
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

OrientedRows::OrientedRows(Picture& shown, int stored_width, int stored_height, int orientation)
    : shown_(shown),
      width_(stored_width),
      height_(stored_height),
      orientation_(ValidOrientation(orientation)) {
    if (OrientationSwapsSides(orientation_))
        shown_.ResizeForOverwrite(stored_height, stored_width);
    else
        shown_.ResizeForOverwrite(stored_width, stored_height);
}

void OrientedRows::Put(int y, const std::uint8_t* row) {
    if (y < 0 || y >= height_) return;
    const int w = width_, h = height_;
    // The first pixel's place and the step from one stored pixel to the next.
    std::uint8_t* first = nullptr;
    std::ptrdiff_t step = 0;
    const std::ptrdiff_t stride = shown_.Stride();
    switch (orientation_) {
        case 1:
            if (shown_.Row(y) != row) std::memcpy(shown_.Row(y), row, std::size_t(w) * 3);
            return;
        case 2:
            first = shown_.Row(y) + 3 * (w - 1), step = -3;
            break;
        case 3:
            first = shown_.Row(h - 1 - y) + 3 * (w - 1), step = -3;
            break;
        case 4:
            std::memcpy(shown_.Row(h - 1 - y), row, std::size_t(w) * 3);
            return;
        case 5:
            first = shown_.Row(0) + 3 * y, step = stride;
            break;
        case 6:
            first = shown_.Row(0) + 3 * (h - 1 - y), step = stride;
            break;
        case 7:
            first = shown_.Row(w - 1) + 3 * (h - 1 - y), step = -stride;
            break;
        case 8:
            first = shown_.Row(w - 1) + 3 * y, step = -stride;
            break;
    }
    std::uint8_t* d = first;
    for (int x = 0; x < w; ++x, d += step, row += 3) d[0] = row[0], d[1] = row[1], d[2] = row[2];
}

void OrientedRows::PutBand(int y0, int count, const std::uint8_t* const* rows) {
    count = std::min(count, height_ - y0);
    if (!OrientationSwapsSides(orientation_) || y0 < 0) {
        for (int r = 0; r < count; ++r) Put(y0 + r, rows[r]);
        return;
    }
    // Stored column x is shown row x (5, 6) or W-1-x (7, 8); stored row y is
    // shown column y (5, 8) or H-1-y (6, 7).
    const bool row_is_x = orientation_ == 5 || orientation_ == 6;
    const bool column_is_y = orientation_ == 5 || orientation_ == 8;
    for (int x = 0; x < width_; ++x) {
        std::uint8_t* shown_row = shown_.Row(row_is_x ? x : width_ - 1 - x);
        for (int r = 0; r < count; ++r) {
            const int y = y0 + r;
            const std::uint8_t* s = rows[r] + 3 * x;
            std::uint8_t* d = shown_row + 3 * (column_is_y ? y : height_ - 1 - y);
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
    }
}

Picture Orient(const Picture& stored, int orientation) {
    if (ValidOrientation(orientation) == 1 || stored.Empty()) return stored;
    Picture shown;
    OrientedRows rows(shown, stored.Width(), stored.Height(), orientation);
    constexpr int kBand = 16;
    const std::uint8_t* band[kBand];
    for (int y = 0; y < stored.Height(); y += kBand) {
        const int count = std::min(kBand, stored.Height() - y);
        for (int r = 0; r < count; ++r) band[r] = stored.Row(y + r);
        rows.PutBand(y, count, band);
    }
    return shown;
}

}  // namespace qv::imaging
