/*
 * Paints the four sample pictures pixel by pixel from formulas, with no files read. Paint runs a
 * shader once per pixel centre and writes its colour into a fresh kSamplePictureSize square; each
 * shader builds its scene by laying colours over a background with Mix, weighted by soft coverages
 * from Disc and Below. DrawSamplePictures paints the four in the order sunset, hills, night,
 * flower.
 */
#include "editor/core/sample_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qv::editor {
namespace {

struct Rgb {
    double r, g, b;
};

// t is clamped to 0..1, so callers may pass raw ratios or coverages that overshoot; t 0 gives a, t
// 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a soft disc edge: 1 inside, 0 outside, a one-pixel ramp.
double Disc(double x, double y, double cx, double cy, double radius) {
    // At radius 24, a point 24 from the centre gets 0.5, one at 23.5 or nearer gets 1 and one at
    // 24.5 or farther gets 0.
    return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5, 0.0, 1.0);
}

// Coverage below a curve y = top(x), with a one-pixel ramp.
double Below(double y, double top) {
    // A point exactly on the curve gets 0.5; half a pixel below it gets 1.
    return std::clamp(y - top + 0.5, 0.0, 1.0);
}

template <typename Shader>
std::shared_ptr<const imaging::Picture> Paint(Shader shade) {
    auto picture = std::make_shared<imaging::Picture>(kSamplePictureSize, kSamplePictureSize);
    for (int y = 0; y < kSamplePictureSize; ++y) {
        uint8_t* row = picture->Row(y);
        for (int x = 0; x < kSamplePictureSize; ++x) {
            // Each pixel is sampled at its centre, so pixel (0, 0) is shaded at (0.5, 0.5).
            const Rgb c = shade(x + 0.5, y + 0.5);
            // Channels are stored blue, green, red in each three-byte pixel, each rounded and
            // clamped to 0..255.
            row[3 * x + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 255.0)));
            row[3 * x + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 255.0)));
            row[3 * x + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 255.0)));
        }
    }
    return picture;
}

Rgb Sunset(double x, double y) {
    const double horizon = 112;
    Rgb c;
    // The sun disc reaches below y 112, but it is drawn only in this branch, so the horizon cuts
    // it off.
    if (y < horizon) {
        c = Mix({72, 40, 120}, {250, 140, 70}, y / horizon);
        const double glow = std::exp(-std::hypot(x - 90, y - 100) / 45.0);
        c = Mix(c, {255, 210, 120}, glow * 0.8);
        c = Mix(c, {255, 236, 150}, Disc(x, y, 90, 100, 24));
    } else {
        // The water darkens from the horizon down to the last row, 179.
        c = Mix({40, 60, 120}, {15, 25, 60}, (y - horizon) / (179 - horizon));
        // The sun's path on the water: broken bright strokes.
        const double band = std::abs(x - 90) / (18 + (y - horizon) * 0.5);
        const double wave = 0.5 + 0.5 * std::sin(y * 1.3 + std::sin(x * 0.21) * 2);
        if (band < 1) c = Mix(c, {255, 190, 110}, (1 - band) * wave * 0.85);
    }
    return c;
}

Rgb Hills(double x, double y) {
    Rgb c = Mix({120, 180, 240}, {215, 236, 250}, y / 110);
    c = Mix(c, {255, 250, 215}, Disc(x, y, 140, 36, 15));
    for (auto [cx, cy, r] : {std::array{40.0, 40.0, 13.0}, {56.0, 34.0, 16.0}, {72.0, 42.0, 12.0}})
        c = Mix(c, {255, 255, 255}, Disc(x, y, cx, cy, r) * 0.95);
    // The far hills lie 105 ± 12 from the top and the near hills 128 ± 16; the near ones are mixed
    // in later, so they cover the far ones.
    const double far = 105 + 12 * std::sin(x / 23.0 + 1.0);
    c = Mix(c, {110, 170, 90}, Below(y, far));
    const double near = 128 + 16 * std::sin(x / 31.0 + 3.5);
    // The near hills darken over the 50 pixels below their crest.
    c = Mix(c, Mix({70, 140, 50}, {40, 100, 30}, (y - near) / 50), Below(y, near));
    return c;
}

Rgb Night(double x, double y) {
    Rgb c = Mix({8, 12, 40}, {40, 50, 110}, y / 179);
    // Stars at fixed pseudo-random places.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only one hash value in 128 makes a star, and only above y 110; bits 8 to 15 of the hash set
    // its brightness.
    if ((h & 0x7f) == 0 && y < 110) c = Mix(c, {255, 255, 230}, 0.4 + (h >> 8 & 0xff) / 425.0);
    // A crescent: a disc minus an offset disc.
    const double moon = Disc(x, y, 128, 44, 20) * (1 - Disc(x, y, 138, 38, 18));
    c = Mix(c, {250, 240, 200}, moon);
    // Two peaks: at x 60 the ridge stands at 86, at x 140 at 98; away from both it lies at 120.
    const double ridge = 120 - 34 * std::max(0.0, 1 - std::abs(x - 60) / 55) -
                         22 * std::max(0.0, 1 - std::abs(x - 140) / 45);
    c = Mix(c, {20, 24, 45}, Below(y, ridge));
    // Snow: a band 9 pixels deep under the ridge, fading out within 18 pixels of the peak at x 60.
    c = Mix(c, {235, 240, 255},
            Below(y, ridge) * Below(ridge + 9, y) * std::max(0.0, 1 - std::abs(x - 60) / 18));
    return c;
}

Rgb Flower(double x, double y) {
    Rgb c = Mix({255, 236, 214}, {246, 190, 180}, std::hypot(x - 90, y - 80) / 120);
    // Stem and leaf.
    c = Mix(c, {70, 140, 60},
            std::clamp(3.0 - std::abs(x - 90 - (y - 100) * 0.15) + 0.5, 0.0, 1.0) * Below(y, 95));
    // Scaling x by 0.6 stretches the leaf: 15 pixels to each side across, 9 up and down.
    c = Mix(c, {90, 165, 70}, Disc((x - 108) * 0.6, y - 140, 0, 0, 9));
    const double cx = 90, cy = 78;
    for (int k = 0; k < 6; ++k) {
        // Six petals 60 degrees apart, turned by 0.3 radians, each centred 24 pixels from the
        // flower's centre and shaded lighter towards its rim.
        const double a = k * M_PI / 3 + 0.3;
        const double px = cx + std::cos(a) * 24, py = cy + std::sin(a) * 24;
        const double cover = Disc(x, y, px, py, 17);
        const double shade = std::hypot(x - px, y - py) / 17;
        c = Mix(c, Mix({235, 80, 120}, {250, 150, 180}, shade), cover);
    }
    // The centre disc is drawn last, over the inner ends of the petals.
    c = Mix(c, Mix({250, 200, 40}, {200, 120, 20}, std::hypot(x - cx, y - cy) / 13),
            Disc(x, y, cx, cy, 13));
    return c;
}

}  // namespace

SamplePictures DrawSamplePictures() {
    return {Paint(Sunset), Paint(Hills), Paint(Night), Paint(Flower)};
}

}  // namespace qv::editor
