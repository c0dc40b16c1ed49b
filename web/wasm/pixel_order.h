#pragma once
// The page's canvas holds RGBA pixels, the drawing layer BGR ones: one row
// at a time from one order to the other, four pixels per vector step.

#include <cstdint>

namespace qv::web {

// width BGR pixels to width RGBA pixels, alpha opaque.
void BgrRowToRgba(const std::uint8_t* in, std::uint8_t* out, int width);
// width RGBA pixels to width BGR pixels, alpha dropped.
void RgbaRowToBgr(const std::uint8_t* in, std::uint8_t* out, int width);

}  // namespace qv::web
