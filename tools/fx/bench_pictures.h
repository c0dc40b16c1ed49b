#pragma once
// The two pictures every effect benchmark draws between (quorvane-fx bench
// and the web page's probe): different, with detail everywhere, so no effect
// gets an easy ride from uniform memory, and the same on every target.

#include <cstdint>

#include "platform/gdi/bitmap.h"

namespace qv::tool {

inline void MakeBenchPictures(gdi::Bitmap& a, gdi::Bitmap& b) {
    uint32_t noise = 12345;
    for (int y = 0; y < a.Height(); ++y) {
        uint8_t* ra = a.Row(y);
        uint8_t* rb = b.Row(y);
        for (int x = 0; x < a.Width() * 3; ++x) {
            noise = noise * 1664525u + 1013904223u;
            ra[x] = static_cast<uint8_t>((x + y) ^ (noise >> 27));
            rb[x] = static_cast<uint8_t>((x * 3 - y * 2) ^ (noise >> 26));
        }
    }
}

}  // namespace qv::tool
