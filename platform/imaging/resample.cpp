// Resampling. Lanczos-3 is separable with precomputed integer weights: a
// vertical pass, whose inner loop runs along a row and vectorises; then the
// horizontal pass is done as a vertical pass on the transposed intermediate,
// so it vectorises the same way.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace {

constexpr int kPrecision = 13;  // weights in units of 1/8192; fits int16 up to 4.0
constexpr double kPi = 3.14159265358979323846;

double Lanczos3(double x) {
    if (x == 0.0) return 1.0;
    if (x <= -3.0 || x >= 3.0) return 0.0;
    const double px = kPi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// For each output position: the first input position and taps weights. Every
// row of weights holds `taps` entries, zero beyond count[i].
struct Kernel {
    int taps = 0;
    std::vector<int> start;
    std::vector<int> count;
    std::vector<std::int16_t> weights;
};

Kernel MakeKernel(int in_size, int out_size) {
    const double scale = double(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = 3.0 * filter_scale;
    Kernel k;
    k.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
    k.start.resize(out_size);
    k.count.resize(out_size);
    k.weights.assign(std::size_t(out_size) * k.taps, 0);
    std::vector<double> w(k.taps);
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        int lo = std::max(static_cast<int>(center - support + 0.5), 0);
        int hi = std::min(static_cast<int>(center + support + 0.5), in_size);
        if (hi - lo > k.taps) hi = lo + k.taps;
        double sum = 0;
        for (int x = lo; x < hi; ++x) {
            w[x - lo] = Lanczos3((x - center + 0.5) / filter_scale);
            sum += w[x - lo];
        }
        // Whole-number weights whose sum is exactly 1 << kPrecision: the
        // rounding error goes to the largest weight.
        std::int16_t* out = &k.weights[std::size_t(i) * k.taps];
        int total = 0, largest = 0;
        for (int x = 0; x < hi - lo; ++x) {
            out[x] = static_cast<std::int16_t>(std::lround(w[x] / sum * (1 << kPrecision)));
            total += out[x];
            if (out[x] > out[largest]) largest = x;
        }
        out[largest] = static_cast<std::int16_t>(out[largest] + ((1 << kPrecision) - total));
        k.start[i] = lo;
        k.count[i] = hi - lo;
    }
    return k;
}

// out row i = sum over taps t of weight * in row (start + t), every byte of
// the row alike. Rows are row_bytes long.
void VerticalPass(const std::uint8_t* in, std::size_t in_stride, int row_bytes, const Kernel& k,
                  std::uint8_t* out, std::size_t out_stride) {
    constexpr int kBlock = 2048;  // the accumulators stay in the first-level cache
    alignas(64) std::int32_t acc[kBlock];
    const int rows = static_cast<int>(k.start.size());
    for (int i = 0; i < rows; ++i) {
        const std::int16_t* w = &k.weights[std::size_t(i) * k.taps];
        const std::uint8_t* first = in + std::size_t(k.start[i]) * in_stride;
        const int n = k.count[i];
        std::uint8_t* o = out + std::size_t(i) * out_stride;
        for (int xb = 0; xb < row_bytes; xb += kBlock) {
            const int len = std::min(kBlock, row_bytes - xb);
            for (int x = 0; x < len; ++x) acc[x] = 1 << (kPrecision - 1);
            for (int t = 0; t < n; ++t) {
                const std::int16_t wt = w[t];
                const std::uint8_t* r = first + std::size_t(t) * in_stride + xb;
                for (int x = 0; x < len; ++x)
                    acc[x] += std::int32_t(std::int16_t(r[x])) * std::int32_t(wt);
            }
            for (int x = 0; x < len; ++x) {
                const std::int32_t v = acc[x] >> kPrecision;
                o[xb + x] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
}

// Pixel (x, y) of a rows x cols buffer of 3-byte pixels goes to (y, x) of a
// cols x rows buffer.
void Transpose(const std::uint8_t* in, std::size_t in_stride, int cols, int rows,
               std::uint8_t* out, std::size_t out_stride) {
    constexpr int kTile = 32;
    for (int ty = 0; ty < rows; ty += kTile) {
        const int y_end = std::min(rows, ty + kTile);
        for (int tx = 0; tx < cols; tx += kTile) {
            const int x_end = std::min(cols, tx + kTile);
            for (int x = tx; x < x_end; ++x) {
                std::uint8_t* d = out + std::size_t(x) * out_stride;
                for (int y = ty; y < y_end; ++y) {
                    const std::uint8_t* s = in + std::size_t(y) * in_stride + 3 * std::size_t(x);
                    d[3 * y] = s[0];
                    d[3 * y + 1] = s[1];
                    d[3 * y + 2] = s[2];
                }
            }
        }
    }
}

Picture ResampleNearest(const Picture& src, int width, int height) {
    Picture dst(width, height);
    std::vector<int> sx(width);
    for (int x = 0; x < width; ++x)
        sx[x] = static_cast<int>((std::int64_t(2 * x + 1) * src.Width()) / (2 * std::int64_t(width)));
    for (int y = 0; y < height; ++y) {
        const int sy =
            static_cast<int>((std::int64_t(2 * y + 1) * src.Height()) / (2 * std::int64_t(height)));
        const std::uint8_t* s = src.Row(sy);
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = s + 3 * sx[x];
            d[3 * x] = p[0];
            d[3 * x + 1] = p[1];
            d[3 * x + 2] = p[2];
        }
    }
    return dst;
}

Picture ResampleLanczos(const Picture& src, int width, int height) {
    const int W = src.Width(), H = src.Height();
    // Vertical pass: W x H -> W x height.
    std::vector<std::uint8_t> tall;
    const std::uint8_t* v_out = src.Data();
    std::size_t v_stride = std::size_t(src.Stride());
    if (height != H) {
        tall.resize(std::size_t(W) * 3 * height);
        VerticalPass(src.Data(), src.Stride(), W * 3, MakeKernel(H, height), tall.data(),
                     std::size_t(W) * 3);
        v_out = tall.data();
        v_stride = std::size_t(W) * 3;
    }
    Picture dst(width, height);
    if (width == W) {
        for (int y = 0; y < height; ++y)
            std::memcpy(dst.Row(y), v_out + y * v_stride, std::size_t(W) * 3);
        return dst;
    }
    // Horizontal pass on the transposed picture: height x W -> height x width.
    std::vector<std::uint8_t> turned(std::size_t(W) * 3 * height);
    Transpose(v_out, v_stride, W, height, turned.data(), std::size_t(height) * 3);
    std::vector<std::uint8_t> narrowed(std::size_t(width) * 3 * height);
    VerticalPass(turned.data(), std::size_t(height) * 3, height * 3, MakeKernel(W, width),
                 narrowed.data(), std::size_t(height) * 3);
    Transpose(narrowed.data(), std::size_t(height) * 3, height, width, dst.Data(),
              std::size_t(dst.Stride()));
    return dst;
}

}  // namespace

Picture Resample(const Picture& src, int width, int height, Filter filter) {
    if (width < 1 || height < 1) throw std::invalid_argument("Resample: size below 1");
    if (src.Empty()) throw std::invalid_argument("Resample: empty picture");
    if (width == src.Width() && height == src.Height()) return src;
    return filter == Filter::kNearest ? ResampleNearest(src, width, height)
                                      : ResampleLanczos(src, width, height);
}

}  // namespace qv::imaging
