/*
 * Rounding arithmetic shared by the effect routines, plus the clipped copy through which a region
 * reveals the next picture.
 */
#include "transitions/effect.h"

#include <cmath>
#include <cstdlib>

namespace qv::fx {

int MulDiv(int64_t a, int64_t b, int64_t c) {
    int64_t num = a * b;
    bool negative = (num < 0) != (c < 0);
    // Computes floor(|num| / |c| + 1/2) and then restores the sign, so halves round away from
    // zero: for 7 * 1 / 2, q = (14 + 2) / 4 = 4, and -7 gives -4.
    int64_t q = (std::llabs(num) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return static_cast<int>(negative ? -q : q);
}

int64_t RoundHalfEven(double v) {
    // nearbyint rounds in the current mode, which is to-nearest-even unless
    // someone changed it; do it explicitly to be independent of that.
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return static_cast<int64_t>(f) + 1;
    if (diff < 0.5) return static_cast<int64_t>(f);
    int64_t i = static_cast<int64_t>(f);
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd)
    // gives -2.
    return (i % 2 == 0) ? i : i + 1;
}

ProgressSize ProgressSizeOf(int width, int height, int percent) {
    // With W = 800, H = 600 and p = 50, pw = 400 and ph = MulDiv(400, 600, 800) = 300; the zero
    // guard matters only when both sides are 0.
    if (width >= height) {
        int pw = MulDiv(width, percent, 100);
        return {pw, height == 0 || width == 0 ? 0 : MulDiv(pw, height, width)};
    }
    int ph = MulDiv(height, percent, 100);
    return {MulDiv(ph, width, height), ph};
}

void RevealRegion(const EffectArgs& args, const gdi::Region& region) {
    struct Unselect {
        gdi::Canvas& c;
        ~Unselect() { c.SelectClipRegion(nullptr); }
    } unselect{args.canvas};
    args.canvas.SelectClipRegion(&region);
    args.canvas.Draw(0, 0, args.next);
}

}  // namespace qv::fx
