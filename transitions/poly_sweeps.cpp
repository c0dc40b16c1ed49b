/*
 * Builds the growing sector polygon of the sweep effects, with one vertex per percent on a circle
 * large enough to reach the frame corners, and reveals it.
 */
#include "transitions/poly_sweeps.h"

#include <cmath>
#include <numbers>

#include "platform/gdi/trig.h"

namespace qv::fx {
namespace {

// The smallest whole number not below sqrt(v).
int64_t CeilSqrt(int64_t v) {
    // The two loops correct the rounding of the double square root so that (r - 1)^2 < v <= r^2.
    // For v = 50 the result is 8, and v = 0 gives 0.
    auto r = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(v))));
    while (r > 0 && (r - 1) * (r - 1) >= v) --r;
    while (r * r < v) ++r;
    return r;
}

}  // namespace

std::vector<gdi::Point> SweepPolygon(int width, int height, int percent, int direction) {
    const int cx = width / 2, cy = height / 2;
    const auto r = static_cast<double>(CeilSqrt(int64_t{cx} * cx + int64_t{cy} * cy));
    std::vector<gdi::Point> points{{cx, cy}};
    for (int k = 0; k < percent; ++k) {
        // t starts at -pi/2, straight above the centre since y grows downward, and each k adds 3.6
        // degrees; percent 0 leaves only the centre point.
        const double t = -std::numbers::pi / 2 + direction * k * std::numbers::pi / 50;
        points.push_back(gdi::Point{cx + static_cast<int>(RoundHalfEven(r * qv::Cos(t))),
                                    cy + static_cast<int>(RoundHalfEven(r * qv::Sin(t)))});
    }
    return points;
}

template <int Number>
void SweepEffect(const EffectArgs& args) {
    static_assert(Number == 139 || Number == 140);
    const int direction = Number == 139 ? 1 : -1;
    RevealRegion(args, gdi::Region::Polygon(SweepPolygon(args.rect.Width(), args.rect.Height(),
                                                         args.percent, direction)));
}

template void SweepEffect<139>(const EffectArgs&);
template void SweepEffect<140>(const EffectArgs&);

}  // namespace qv::fx
