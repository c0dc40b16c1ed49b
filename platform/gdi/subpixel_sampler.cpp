#include "platform/gdi/subpixel_sampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::gdi {
namespace {

// The source pixels one output pixel draws on along one axis, with their
// weights (summing to 1), and how much of the output pixel lies over the
// picture (the rest shows the background). Indices beyond the picture's
// edge read the edge pixel, so a picture's border keeps its colour.
struct Taps {
    int first = 0;  // the first source index, possibly outside the picture
    std::vector<float> weights;
    float inside = 1;
};

// For output pixel i of n over [start, start + length) of a source axis of
// `size` pixels. Output pixel centres fall at start + (i + 0.5) * step.
std::vector<Taps> AxisTaps(double start, double length, int n, int size) {
    std::vector<Taps> taps(static_cast<size_t>(n));
    const double step = length / n;
    const double radius = std::max(1.0, step);
    for (int i = 0; i < n; ++i) {
        // The sample point in source pixel coordinates whose pixel k has its
        // centre at k + 0.5.
        const double centre = start + (i + 0.5) * step - 0.5;
        const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + radius)) - 1;
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = lo;
        double sum = 0;
        for (int k = lo; k <= hi; ++k) {
            const double w = std::max(0.0, 1.0 - std::abs(k - centre) / radius);
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (t.weights.empty()) {  // the sample point sits on a pixel centre
            t.first = static_cast<int>(std::lround(centre));
            t.weights.push_back(1.0f);
            sum = 1;
        }
        for (float& w : t.weights) w = static_cast<float>(w / sum);
        const double from = start + i * step, to = from + step;
        t.inside = static_cast<float>(
            std::clamp((std::min(to, double(size)) - std::max(from, 0.0)) / step, 0.0, 1.0));
    }
    return taps;
}

// dst += w * src over n values. The pointers never overlap; saying so lets
// the compiler use vector instructions (a byte pointer may alias anything).
void AddWeightedRow(const std::uint8_t* __restrict src, float w, float* __restrict dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] += w * static_cast<float>(src[i]);
}

}  // namespace

void SampleRect(const SourcePixels& source, const SourceRect& rect, Color background, Bitmap& out) {
    const int ow = out.Width(), oh = out.Height();
    if (ow == 0 || oh == 0) return;
    // Beyond a million pixels either way a rectangle is no picture's.
    constexpr double kFar = 1e6;
    if (!source.data || source.width <= 0 || source.height <= 0 || !(rect.w > 0) ||
        !(rect.h > 0) || !(rect.w < kFar) || !(rect.h < kFar) || !(std::abs(rect.x) < kFar) ||
        !(std::abs(rect.y) < kFar)) {
        out.Fill(background);
        return;
    }
    const std::vector<Taps> columns = AxisTaps(rect.x, rect.w, ow, source.width);
    const std::vector<Taps> rows = AxisTaps(rect.y, rect.h, oh, source.height);
    // The source columns any output pixel reads, clipped to the picture.
    const int c0 = std::clamp(columns.front().first, 0, source.width - 1);
    const int c1 = std::clamp(columns.back().first + static_cast<int>(columns.back().weights.size()) - 1,
                              0, source.width - 1);
    const int span = c1 - c0 + 1;
    const float bg[3] = {float(background.b), float(background.g), float(background.r)};
    std::vector<float> line(static_cast<size_t>(span) * 3);

    // The horizontal taps laid flat, the same count for every column (zero
    // weights pad the shorter ones), as offsets into `line`.
    size_t count = 1;
    for (const Taps& t : columns) count = std::max(count, t.weights.size());
    std::vector<int> offsets(columns.size() * count);
    std::vector<float> weights(columns.size() * count, 0.0f);
    for (size_t x = 0; x < columns.size(); ++x)
        for (size_t k = 0; k < count; ++k) {
            const Taps& t = columns[x];
            offsets[x * count + k] = 3 * (std::clamp(t.first + static_cast<int>(k), c0, c1) - c0);
            if (k < t.weights.size()) weights[x * count + k] = t.weights[k];
        }

    for (int y = 0; y < oh; ++y) {
        // Vertical pass: the weighted source rows over the column span.
        const Taps& rt = rows[static_cast<size_t>(y)];
        std::uint8_t* o = out.Row(y);
        if (rt.inside == 0) {
            for (int x = 0; x < ow; ++x) {
                o[3 * x] = background.b;
                o[3 * x + 1] = background.g;
                o[3 * x + 2] = background.r;
            }
            continue;
        }
        std::fill(line.begin(), line.end(), 0.0f);
        for (size_t k = 0; k < rt.weights.size(); ++k) {
            const int sy = std::clamp(rt.first + static_cast<int>(k), 0, source.height - 1);
            const float w = rt.weights[k];
            AddWeightedRow(source.data + static_cast<size_t>(sy) * source.stride + 3 * c0, w,
                           line.data(), span * 3);
        }

        // Horizontal pass, then the background over the part outside.
        const float* l = line.data();
        for (int x = 0; x < ow; ++x) {
            const int* offset = &offsets[static_cast<size_t>(x) * count];
            const float* weight = &weights[static_cast<size_t>(x) * count];
            float acc[3] = {0, 0, 0};
            for (size_t k = 0; k < count; ++k) {
                const float w = weight[k];
                const float* p = l + offset[k];
                acc[0] += w * p[0];
                acc[1] += w * p[1];
                acc[2] += w * p[2];
            }
            const float inside = columns[static_cast<size_t>(x)].inside * rt.inside;
            for (int c = 0; c < 3; ++c) {
                const float v = inside * acc[c] + (1 - inside) * bg[c];
                o[3 * x + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
        }
    }
}

}  // namespace qv::gdi
