#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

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

// dst(x, y) = src(w-1-x, h-1-y).
Picture HalfTurn(const Picture& src) {
    const int w = src.Width(), h = src.Height();
    Picture dst(w, h);
    if (src.Empty()) return dst;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = src.Row(h - 1 - y) + 3 * (w - 1);
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < w; ++x, s -= 3, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    return dst;
}

// Resample's nearest source sample of target sample k: floor((k + 0.5) * n / m).
int Nearest(int k, int n, int m) {
    return static_cast<int>((std::int64_t(2 * k + 1) * n) / (2 * std::int64_t(m)));
}

}  // namespace

Picture Turned(Picture src, int quarterTurns) {
    switch (((quarterTurns % 4) + 4) % 4) {
        case 1: return Turn<true>(src);
        case 2: return HalfTurn(src);
        case 3: return Turn<false>(src);
        default: return src;
    }
}

// The turned picture T has T(tx, ty) = src(sx, sy) with, per quarter turn:
// 0: (tx, ty); 1: (ty, h-1-tx); 2: (w-1-tx, h-1-ty); 3: (w-1-ty, tx).
// Each target column picks a T column and each target row a T row, exactly
// as Resample's nearest filter does on T.
Picture ResampleTurned(const Picture& src, int quarterTurns, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("Resample: size below 1");
    if (src.Empty()) throw std::invalid_argument("Resample: empty picture");
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const int w = src.Width(), h = src.Height();
    const bool odd = turns % 2 == 1;
    const int tw = odd ? h : w, th = odd ? w : h;
    Picture dst(width, height);
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = Nearest(x, tw, width);
    for (int y = 0; y < height; ++y) {
        const int ty = Nearest(y, th, height);
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < width; ++x, d += 3) {
            const int tx = columns[static_cast<size_t>(x)];
            int sx = tx, sy = ty;
            if (turns == 1) {
                sx = ty;
                sy = h - 1 - tx;
            } else if (turns == 2) {
                sx = w - 1 - tx;
                sy = h - 1 - ty;
            } else if (turns == 3) {
                sx = w - 1 - ty;
                sy = tx;
            }
            const std::uint8_t* s = src.Row(sy) + 3 * sx;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    return dst;
}

Picture TurnClockwise(const Picture& src) {
    return Turn<true>(src);
}
Picture TurnCounterClockwise(const Picture& src) {
    return Turn<false>(src);
}

}  // namespace qv::imaging
