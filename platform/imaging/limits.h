#pragma once
// Limits every decoder checks before it allocates a picture.

#include <cstdint>

namespace qv::imaging {

// The largest picture the Picture type holds at all (pictures made by the
// editor's own operations included).
constexpr int kMaxPictureSide = 32768;
constexpr std::int64_t kMaxPicturePixels = 200000000;

// What one file may cost when decoded. The defaults fit a desktop: a
// 108-megapixel camera picture decodes, a few bytes claiming more do not,
// and all pages of one file together stay within about 1.2 GB of pixels.
struct DecodeLimits {
    int max_side = kMaxPictureSide;       // pixels per side
    std::int64_t max_pixels = 120000000;  // width x height
    // All pictures of one file together (pages, frames, icon images): an
    // animation of many frames on a large screen must not exhaust memory.
    std::int64_t max_total_pixels = 400000000;
};

// True when a picture of this size may be decoded.
inline bool SizeAllowed(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    return width > 0 && height > 0 && width <= limits.max_side && height <= limits.max_side &&
           width * height <= limits.max_pixels;
}

// True when the Picture type can hold a picture of this size.
inline bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace qv::imaging
