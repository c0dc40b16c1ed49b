// Our placeholder picture: a large dark grey question mark on white, drawn
// from an arc, a stroke and a dot, with 4 x 4 samples per pixel for smooth
// edges.

#include <algorithm>
#include <cmath>

#include "platform/gdi/trig.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;
constexpr double kCx = 128, kCy = 92, kRadius = 43, kHalfWidth = 13;
constexpr double kArcFrom = -50 * kPi / 180, kArcTo = kPi;  // angles with y pointing up

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

bool Inside(double x, double y) {
    const double ex = kCx + kRadius * qv::Cos(kArcFrom), ey = kCy - kRadius * qv::Sin(kArcFrom);
    // The arc over the top.
    const double angle = std::atan2(kCy - y, x - kCx);
    if (angle >= kArcFrom && angle <= kArcTo &&
        std::abs(std::hypot(x - kCx, y - kCy) - kRadius) <= kHalfWidth)
        return true;
    // Round ends of the arc.
    if (std::hypot(x - (kCx - kRadius), y - kCy) <= kHalfWidth) return true;
    // The stroke down to the middle, and the short stem.
    if (DistanceToSegment(x, y, ex, ey, kCx, 150) <= kHalfWidth) return true;
    if (DistanceToSegment(x, y, kCx, 150, kCx, 165) <= kHalfWidth) return true;
    // The dot.
    return std::hypot(x - kCx, y - 204) <= 16;
}

Picture DrawPlaceholder() {
    Picture picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += Inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            // White 255 down to grey 64 with the share of covered samples.
            const auto v = static_cast<std::uint8_t>(255 - (191 * hits + 8) / 16);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    return picture;
}

}  // namespace

Picture PlaceholderPicture() {
    static const Picture drawn = DrawPlaceholder();  // drawn once, copied for each use
    return drawn;
}

}  // namespace qv::imaging
