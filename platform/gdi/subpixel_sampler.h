#pragma once
// Draws a rectangle of a 24-bit picture, given in fractional source pixels,
// over the whole of a bitmap: the rectangle is never rounded to whole
// pixels, so a rectangle that moves by a tenth of a pixel moves the picture
// by a tenth of a pixel. Each output pixel is a tent-weighted average of the
// source pixels around its centre: bilinear where the picture grows, and a
// tent as wide as one output pixel where it shrinks, so that every source
// pixel counts (area averaging) and fine detail does not alias. Parts of the
// rectangle outside the picture take the background colour.

#include <cstdint>

#include "platform/gdi/bitmap.h"

namespace qv::gdi {

// Rows of 3-byte pixels in blue, green, red order (a picture's or a bitmap's).
struct SourcePixels {
    const std::uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
};

// A rectangle in source pixel units: (0, 0) is the top-left corner of the
// first pixel, (width, height) the bottom-right corner of the last.
struct SourceRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Fills `out` (its size stays) with `rect` of the source. An empty source
// or rectangle gives the background. With threads >= 2 the lower half of the
// rows is drawn on a second thread (the same pixels either way).
void SampleRect(const SourcePixels& source, const SourceRect& rect, Color background, Bitmap& out,
                int threads = 1);

}  // namespace qv::gdi
