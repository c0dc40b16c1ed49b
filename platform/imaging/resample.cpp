// Resampling. Lanczos-3 is separable with precomputed integer weights; both
// passes run the same row filter, whose inner loop works on 16 bytes at once.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi/trig.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace {

constexpr int kPrecision = 13;  // weights in units of 1/8192; fits int16 up to 4.0
constexpr double kPi = 3.14159265358979323846;

double Lanczos3(double x) {
    if (x == 0.0) return 1.0;
    if (x <= -3.0 || x >= 3.0) return 0.0;
    const double px = kPi * x;
    return 3.0 * qv::Sin(px) * qv::Sin(px / 3.0) / (px * px);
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

// One output row: acc = sum over taps t of weight[t] * row t, for 16 bytes at
// a time, the accumulators in registers for all taps. SSE2 is part of
// baseline x86-64: taps go in pairs through pmaddwd (two products and their
// sum per 32-bit lane).
#if defined(__SSE2__)
void FilterRow(const std::uint8_t* first, std::size_t stride, const std::int16_t* w, int n,
               int row_bytes, std::uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kPrecision - 1));
    int x = 0;
    for (; x + 16 <= row_bytes; x += 16) {
        __m128i a0 = round, a1 = round, a2 = round, a3 = round;
        const std::uint8_t* r = first + x;
        int t = 0;
        for (; t + 2 <= n; t += 2, r += 2 * stride) {
            const __m128i wp = _mm_set1_epi32(int(std::uint16_t(w[t])) |
                                              int(std::uint32_t(std::uint16_t(w[t + 1])) << 16));
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + stride));
            const __m128i lo = _mm_unpacklo_epi8(p, q), hi = _mm_unpackhi_epi8(p, q);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wp));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wp));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wp));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wp));
        }
        if (t < n) {
            const __m128i wp = _mm_set1_epi32(int(std::uint16_t(w[t])));
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
            const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(lo, zero), wp));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(lo, zero), wp));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(hi, zero), wp));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(hi, zero), wp));
        }
        a0 = _mm_srai_epi32(a0, kPrecision);
        a1 = _mm_srai_epi32(a1, kPrecision);
        a2 = _mm_srai_epi32(a2, kPrecision);
        a3 = _mm_srai_epi32(a3, kPrecision);
        // Saturating packs clamp to 0..255.
        const __m128i v = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), v);
    }
    for (; x < row_bytes; ++x) {
        std::int32_t acc = 1 << (kPrecision - 1);
        for (int t = 0; t < n; ++t) acc += std::int32_t(first[std::size_t(t) * stride + x]) * w[t];
        const std::int32_t v = acc >> kPrecision;
        o[x] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}
#else
void FilterRow(const std::uint8_t* first, std::size_t stride, const std::int16_t* w, int n,
               int row_bytes, std::uint8_t* o) {
    for (int x = 0; x < row_bytes; ++x) {
        std::int32_t acc = 1 << (kPrecision - 1);
        for (int t = 0; t < n; ++t) acc += std::int32_t(first[std::size_t(t) * stride + x]) * w[t];
        const std::int32_t v = acc >> kPrecision;
        o[x] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}
#endif

Picture ResampleNearest(const Picture& src, int width, int height) {
    Picture dst(width, height);
    std::vector<int> sx(width);
    for (int x = 0; x < width; ++x)
        sx[x] =
            static_cast<int>((std::int64_t(2 * x + 1) * src.Width()) / (2 * std::int64_t(width)));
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

// Works in strips of kStrip output rows, so that everything between the
// source and the result stays in the second-level cache: the vertical pass
// makes the strip's rows at the source width; the strip is turned so that
// each source column becomes kStrip * 3 contiguous bytes; the horizontal pass
// is then the same row filter run along the columns; the result is put back
// into the strip's rows of the picture.
Picture ResampleLanczos(const Picture& src, int width, int height) {
    constexpr int kStrip = 16;
    constexpr int kColumnBytes = kStrip * 3;
    const int W = src.Width(), H = src.Height();
    const std::size_t row_bytes = std::size_t(W) * 3;
    const Kernel ky = height != H ? MakeKernel(H, height) : Kernel{};
    const Kernel kx = width != W ? MakeKernel(W, width) : Kernel{};
    Picture dst(width, height);
    std::vector<std::uint8_t> rows(kStrip * row_bytes);
    std::vector<std::uint8_t> columns(std::size_t(W) * kColumnBytes);
    std::vector<std::uint8_t> narrow(std::size_t(width) * kColumnBytes);
    for (int y0 = 0; y0 < height; y0 += kStrip) {
        const int n = std::min(kStrip, height - y0);
        for (int r = 0; r < n; ++r) {
            std::uint8_t* out = width == W ? dst.Row(y0 + r) : &rows[r * row_bytes];
            const int y = y0 + r;
            if (height != H)
                FilterRow(src.Row(ky.start[y]), src.Stride(), &ky.weights[std::size_t(y) * ky.taps],
                          ky.count[y], static_cast<int>(row_bytes), out);
            else
                std::memcpy(out, src.Row(y), row_bytes);
        }
        if (width == W) continue;
        for (int r = 0; r < n; ++r) {
            const std::uint8_t* s = &rows[r * row_bytes];
            std::uint8_t* d = &columns[3 * r];
            for (int x = 0; x < W; ++x, s += 3, d += kColumnBytes) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        for (int x = 0; x < width; ++x)
            FilterRow(&columns[std::size_t(kx.start[x]) * kColumnBytes], kColumnBytes,
                      &kx.weights[std::size_t(x) * kx.taps], kx.count[x], kColumnBytes,
                      &narrow[std::size_t(x) * kColumnBytes]);
        for (int r = 0; r < n; ++r) {
            const std::uint8_t* s = &narrow[3 * r];
            std::uint8_t* d = dst.Row(y0 + r);
            for (int x = 0; x < width; ++x, s += kColumnBytes, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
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
