#pragma once
// Test helpers: regions and bitmaps drawn as rows of characters.

#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/region.h"

namespace qv::gdi::test {

// '#' where the region holds the pixel, '.' elsewhere, over the box.
inline std::vector<std::string> Mask(const Region& region, const Rect& box) {
    std::vector<std::string> rows;
    for (int y = box.top; y < box.bottom; ++y) {
        std::string row;
        for (int x = box.left; x < box.right; ++x) row += region.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A bitmap whose every pixel has its own colour (b = x, g = y, r = tag).
inline Bitmap Numbered(int w, int h, std::uint8_t tag) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.SetPixel(x, y,
                       Color{tag, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)});
        }
    }
    return b;
}

}  // namespace qv::gdi::test
