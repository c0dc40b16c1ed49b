// The sub-pixel sampler against the tent filter it describes, computed
// directly in doubles: the fixed-point passes, the edge columns laid into the
// line, and the background where the rectangle leaves the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/pass_code.h"
#include "platform/gdi/subpixel_sampler.h"

namespace qv::gdi {
namespace {

// The weights output pixel i of n gives source pixels along one axis, edge
// pixels repeated, and how much of it lies over the picture.
struct AxisWeights {
    std::vector<double> w;  // per source pixel
    double inside = 0;
};

AxisWeights Axis(double start, double length, int n, int size, int i) {
    const double step = length / n, radius = std::max(1.0, step);
    const double centre = start + (i + 0.5) * step - 0.5;
    AxisWeights a;
    a.w.assign(static_cast<size_t>(size), 0);
    double sum = 0;
    for (int k = static_cast<int>(std::floor(centre - radius)); k <= std::ceil(centre + radius); ++k) {
        const double w = std::max(0.0, 1.0 - std::abs(k - centre) / radius);
        a.w[static_cast<size_t>(std::clamp(k, 0, size - 1))] += w;
        sum += w;
    }
    for (double& w : a.w) w /= sum;
    const double from = start + i * step;
    a.inside = std::clamp((std::min(from + step, double(size)) - std::max(from, 0.0)) / step, 0.0, 1.0);
    return a;
}

TEST(SubpixelSampler, MatchesTheTentFilterWithinOneLevel) {
    constexpr int kW = 97, kH = 61;
    std::vector<uint8_t> src(static_cast<size_t>(kW) * kH * 3);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const Color bg{200, 30, 90};
    struct Case {
        SourceRect rect;
        int ow, oh;
    };
    const Case cases[] = {
        {{3.3, 2.7, 80.4, 50.1}, 29, 17},     // shrinking about 2.8 times
        {{0, 0, 97, 61}, 13, 7},              // shrinking 7.5 and 8.7 times
        {{10.25, 20.6, 9.5, 5.3}, 41, 23},    // enlarging about 4 times
        {{40.1, 30.2, 23.7, 13.3}, 23, 13},   // about one to one, off the grid
        {{-12.4, -5.6, 60.2, 33.9}, 31, 18},  // over the left and top edges
        {{70.3, 45.5, 50.8, 30.1}, 33, 19},   // over the right and bottom edges
        {{-20, -10, 137, 81}, 37, 22},        // wider and higher than the picture
        {{5.5, 5.5, 1, 1}, 1, 1},             // one pixel
    };
    for (const Case& c : cases) {
        Bitmap out(c.ow, c.oh);
        SampleRect({src.data(), kW, kH, kW * 3}, c.rect, bg, out);
        int worst = 0;
        for (int y = 0; y < c.oh; ++y) {
            const AxisWeights ay = Axis(c.rect.y, c.rect.h, c.oh, kH, y);
            for (int x = 0; x < c.ow; ++x) {
                const AxisWeights ax = Axis(c.rect.x, c.rect.w, c.ow, kW, x);
                const double inside = ax.inside * ay.inside;
                const Color got = out.Pixel(x, y);
                const int gotChannel[3] = {got.b, got.g, got.r};
                const int bgChannel[3] = {bg.b, bg.g, bg.r};
                for (int ch = 0; ch < 3; ++ch) {
                    double v = 0;
                    for (int sy = 0; sy < kH; ++sy) {
                        if (ay.w[static_cast<size_t>(sy)] == 0) continue;
                        for (int sx = 0; sx < kW; ++sx)
                            v += ay.w[static_cast<size_t>(sy)] * ax.w[static_cast<size_t>(sx)] *
                                 src[static_cast<size_t>(sy * kW + sx) * 3 + static_cast<size_t>(ch)];
                    }
                    const double want = inside * v + (1 - inside) * bgChannel[ch];
                    worst = std::max(worst, static_cast<int>(std::ceil(std::abs(gotChannel[ch] - want) - 0.5)));
                }
            }
        }
        // Rows split over two threads give the same pixels.
        Bitmap split(c.ow, c.oh);
        SampleRect({src.data(), kW, kH, kW * 3}, c.rect, bg, split, 2);
        EXPECT_TRUE(split == out);
        // The baseline passes give the bytes of the widest ones the
        // processor runs (AVX2 where it has it).
        detail::LimitStretchPassCode(detail::PassCode::Sse2);
        Bitmap baseline(c.ow, c.oh);
        SampleRect({src.data(), kW, kH, kW * 3}, c.rect, bg, baseline);
        detail::LimitStretchPassCode(detail::PassCode::Avx2);
        EXPECT_TRUE(baseline == out);
        EXPECT_LE(worst, 1) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h
                            << " to " << c.ow << "x" << c.oh;
    }
}

}  // namespace
}  // namespace qv::gdi
