#include <algorithm>
#include <cstring>

#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace {

// Copies in square tiles so that both the reads and the writes stay in cache.
constexpr int kTile = 64;

// dst(x', y') for src(x, y): clockwise x' = h-1-y, y' = x; counter-clockwise
// x' = y, y' = w-1-x.
template <bool kClockwise>
Picture Turn(const Picture& src) {
    const int w = src.Width(), h = src.Height();
    Picture dst(h, w);
    if (src.Empty()) return dst;
    for (int ty = 0; ty < h; ty += kTile) {
        const int y_end = std::min(h, ty + kTile);
        for (int tx = 0; tx < w; tx += kTile) {
            const int x_end = std::min(w, tx + kTile);
            for (int y = ty; y < y_end; ++y) {
                const std::uint8_t* s = src.Row(y);
                const int dx = kClockwise ? h - 1 - y : y;
                for (int x = tx; x < x_end; ++x) {
                    const int dy = kClockwise ? x : w - 1 - x;
                    std::uint8_t* d = dst.Row(dy) + 3 * dx;
                    d[0] = s[3 * x];
                    d[1] = s[3 * x + 1];
                    d[2] = s[3 * x + 2];
                }
            }
        }
    }
    return dst;
}

}  // namespace

Picture TurnClockwise(const Picture& src) {
    return Turn<true>(src);
}
Picture TurnCounterClockwise(const Picture& src) {
    return Turn<false>(src);
}

}  // namespace qv::imaging
