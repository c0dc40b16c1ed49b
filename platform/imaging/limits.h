#pragma once
// Limits every decoder checks before it allocates a picture.

#include <cstdint>

namespace qv::imaging {

struct DecodeLimits {
    int max_side = 32768;                 // pixels per side
    std::int64_t max_pixels = 200000000;  // width x height
    // All pictures of one file together (pages, frames, icon images): an
    // animation of many frames on a large screen must not exhaust memory.
    std::int64_t max_total_pixels = 1000000000;
};

// True when a picture of this size may be decoded.
inline bool SizeAllowed(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    return width > 0 && height > 0 && width <= limits.max_side && height <= limits.max_side &&
           width * height <= limits.max_pixels;
}

}  // namespace qv::imaging
