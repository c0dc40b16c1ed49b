#include "platform/gdi/subpixel_sampler.h"

#include "platform/gdi/pass_code.h"
#include "platform/gdi/resample_avx2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define QV_SAMPLER_SSE2 1
#endif

namespace qv::gdi {
namespace {

// Weights are unsigned 16-bit fractions of 65536 (one tap never exceeds
// 65535). Both passes compute (value * weight) >> 16 per tap and add: the
// vertical pass turns source bytes (value << 8) into 8.8 fixed-point
// samples, the horizontal pass weighs those and rounds to a byte. Every
// target gets the same integers, so every target draws the same frame; the
// sums never exceed 255 << 8, so 16 bits hold them.
using Weight = std::uint16_t;

// The source pixels one output pixel draws on along one axis, with their
// weights, and how much of the output pixel lies over the picture in 256ths
// (the rest shows the background). Indices beyond the picture's edge read
// the edge pixel, so a picture's border keeps its colour.
struct Taps {
    int first = 0;  // the first source index, possibly outside the picture
    std::vector<Weight> weights;
    int inside = 256;
};

// Weights that sum to 65536 (as near as 65535 allows for a single tap).
std::vector<Weight> Quantise(const std::vector<double>& w, double sum) {
    std::vector<Weight> q(w.size());
    long total = 0;
    size_t largest = 0;
    for (size_t k = 0; k < w.size(); ++k) {
        q[k] = static_cast<Weight>(std::min(65535.0, std::floor(w[k] / sum * 65536 + 0.5)));
        total += q[k];
        if (q[k] > q[largest]) largest = k;
    }
    q[largest] = static_cast<Weight>(std::clamp(q[largest] + (65536 - total), 0L, 65535L));
    return q;
}

// For output pixel i of n over [start, start + length) of a source axis of
// `size` pixels. Output pixel centres fall at start + (i + 0.5) * step; each
// samples a tent of radius max(1, step): bilinear when enlarging, area
// averaging when shrinking.
std::vector<Taps> AxisTaps(double start, double length, int n, int size) {
    std::vector<Taps> taps(static_cast<size_t>(n));
    const double step = length / n;
    const double radius = std::max(1.0, step);
    std::vector<double> w;
    for (int i = 0; i < n; ++i) {
        // The sample point in source pixel coordinates whose pixel k has its
        // centre at k + 0.5.
        const double centre = start + (i + 0.5) * step - 0.5;
        const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + radius)) - 1;
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = lo;
        w.clear();
        double sum = 0;
        for (int k = lo; k <= hi; ++k) {
            w.push_back(std::max(0.0, 1.0 - std::abs(k - centre) / radius));
            sum += w.back();
        }
        if (w.empty() || !(sum > 0)) {  // the sample point sits on a pixel centre
            t.first = static_cast<int>(std::floor(centre + 0.5));
            w.assign(1, 1.0);
            sum = 1;
        }
        t.weights = Quantise(w, sum);
        const double from = start + i * step, to = from + step;
        const double inside = std::clamp((std::min(to, double(size)) - std::max(from, 0.0)) / step, 0.0, 1.0);
        t.inside = static_cast<int>(std::floor(inside * 256 + 0.5));
    }
    return taps;
}

inline std::uint16_t Scale(std::uint32_t v, Weight w) {
    return static_cast<std::uint16_t>((v * w) >> 16);
}

// line[i] = sum over rows k of (rows[k][i] << 8) * weights[k] >> 16, for i
// from `from` to n - 1. Taps > 0 fixes the row count at compile time so the
// loop unrolls.
template <size_t Taps>
void VerticalPass(const std::uint8_t* const* rows, const Weight* weights, size_t taps,
                  std::uint16_t* line, int n, int from) {
    if (Taps > 0) taps = Taps;
    int i = from;
#ifdef QV_SAMPLER_SSE2
    const __m128i zero = _mm_setzero_si128();
    __m128i w[Taps > 0 ? Taps : 1];
    if constexpr (Taps > 0)
        for (size_t k = 0; k < Taps; ++k) w[k] = _mm_set1_epi16(static_cast<short>(weights[k]));
    for (; i + 16 <= n; i += 16) {
        __m128i lo = zero, hi = zero;
        for (size_t k = 0; k < taps; ++k) {
            const __m128i wk = Taps > 0 ? w[k] : _mm_set1_epi16(static_cast<short>(weights[k]));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            lo = _mm_add_epi16(lo, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, s), wk));
            hi = _mm_add_epi16(hi, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, s), wk));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i + 8), hi);
    }
#endif
    for (; i < n; ++i) {
        std::uint16_t acc = 0;
        for (size_t k = 0; k < taps; ++k)
            acc = static_cast<std::uint16_t>(acc + Scale(std::uint32_t(rows[k][i]) << 8, weights[k]));
        line[i] = acc;
    }
}

void VerticalPass(const std::uint8_t* const* rows, const Weight* weights, size_t taps,
                  std::uint16_t* line, int n) {
    int from = 0;
#ifdef QV_SAMPLER_SSE2
    // The AVX2 pass does the whole blocks of 32; the rest as below.
    if (detail::StretchPassCode() == detail::PassCode::Avx2)
        from = static_cast<int>(detail::SamplerVerticalAvx2(rows, weights, taps, line, size_t(n)));
#endif
    switch (taps) {  // the common tap counts unrolled
        case 1: VerticalPass<1>(rows, weights, taps, line, n, from); break;
        case 2: VerticalPass<2>(rows, weights, taps, line, n, from); break;
        case 3: VerticalPass<3>(rows, weights, taps, line, n, from); break;
        case 4: VerticalPass<4>(rows, weights, taps, line, n, from); break;
        case 5: VerticalPass<5>(rows, weights, taps, line, n, from); break;
        case 6: VerticalPass<6>(rows, weights, taps, line, n, from); break;
        default: VerticalPass<0>(rows, weights, taps, line, n, from); break;
    }
}

// The horizontal taps laid flat: for each output column the offset of its
// first tap in the line, and its weights in pairs, each pair spread over
// eight lanes as (w0 w0 w0 w1 w1 w1 0 0) to weigh two 3-value pixels at once.
struct ColumnTaps {
    std::vector<int> offset;
    std::vector<Weight> lanes;  // pairs * 8 per column
    std::vector<int> inside;
    size_t pairs = 1;
    int fastBegin = 0, fastEnd = 0;  // the columns wholly over the picture
};

// One output pixel's three 8.8 sums from the line.
inline void HorizontalPixel(const std::uint16_t* l, const Weight* lanes, size_t pairs,
                            std::uint16_t sum[3]) {
#ifdef QV_SAMPLER_SSE2
    __m128i acc = _mm_setzero_si128();
    for (size_t j = 0; j < pairs; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + 6 * j));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8 * j));
        acc = _mm_add_epi16(acc, _mm_mulhi_epu16(v, w));
    }
    acc = _mm_add_epi16(acc, _mm_srli_si128(acc, 6));
    alignas(16) std::uint16_t out[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), acc);
    sum[0] = out[0];
    sum[1] = out[1];
    sum[2] = out[2];
#else
    // Lane by lane as the vector code adds: the two halves of each pair
    // separately, then together.
    std::uint16_t a[6] = {0, 0, 0, 0, 0, 0};
    for (size_t j = 0; j < pairs; ++j)
        for (int c = 0; c < 6; ++c)
            a[c] = static_cast<std::uint16_t>(a[c] + Scale(l[6 * j + c], lanes[8 * j + c]));
    for (int c = 0; c < 3; ++c) sum[c] = static_cast<std::uint16_t>(a[c] + a[c + 3]);
#endif
}

// The same pixel rounded to bytes: blue, green, red in the low three bytes
// (the targets are little-endian, so storing it writes them in order).
inline std::uint32_t HorizontalPixelBytes(const std::uint16_t* l, const Weight* lanes,
                                          size_t pairs) {
#ifdef QV_SAMPLER_SSE2
    __m128i acc = _mm_setzero_si128();
    for (size_t j = 0; j < pairs; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + 6 * j));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8 * j));
        acc = _mm_add_epi16(acc, _mm_mulhi_epu16(v, w));
    }
    acc = _mm_add_epi16(acc, _mm_srli_si128(acc, 6));
    acc = _mm_srli_epi16(_mm_add_epi16(acc, _mm_set1_epi16(128)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(acc, acc)));
#else
    std::uint16_t sum[3];
    HorizontalPixel(l, lanes, pairs, sum);
    return static_cast<std::uint32_t>((sum[0] + 128) >> 8) |
           static_cast<std::uint32_t>((sum[1] + 128) >> 8) << 8 |
           static_cast<std::uint32_t>((sum[2] + 128) >> 8) << 16;
#endif
}

ColumnTaps LayColumns(const std::vector<Taps>& columns, int lineFirst) {
    ColumnTaps c;
    size_t count = 1;
    for (const Taps& t : columns) count = std::max(count, t.weights.size());
    c.pairs = (count + 1) / 2;
    c.offset.resize(columns.size());
    c.inside.resize(columns.size());
    c.lanes.assign(columns.size() * c.pairs * 8, 0);
    for (size_t x = 0; x < columns.size(); ++x) {
        const Taps& t = columns[x];
        c.offset[x] = 3 * (t.first - lineFirst);
        c.inside[x] = t.inside;
        Weight* lanes = &c.lanes[x * c.pairs * 8];
        for (size_t k = 0; k < t.weights.size(); ++k)
            for (int ch = 0; ch < 3; ++ch) lanes[(k / 2) * 8 + (k % 2) * 3 + ch] = t.weights[k];
    }
    // Coverage rises to whole at the picture's left edge and falls at its
    // right, so the whole columns are one run.
    const int n = static_cast<int>(columns.size());
    while (c.fastBegin < n && c.inside[static_cast<size_t>(c.fastBegin)] < 256) ++c.fastBegin;
    c.fastEnd = c.fastBegin;
    while (c.fastEnd < n && c.inside[static_cast<size_t>(c.fastEnd)] == 256) ++c.fastEnd;
    return c;
}

// One output row from the line; Pairs > 0 fixes the pair count at compile
// time so the tap loop unrolls, 0 takes it from `lay`.
template <size_t Pairs>
void HorizontalRow(const std::uint16_t* lineData, const ColumnTaps& lay, int rowInside,
                   const std::uint8_t bg[3], std::uint8_t* o, int ow) {
    const size_t pairs = Pairs > 0 ? Pairs : lay.pairs;
    // Columns wholly over the picture on a row wholly over it need no
    // background: four bytes written per pixel, the fourth overwritten by the
    // next pixel (so not for the last one).
    const int fastEnd = std::min(lay.fastEnd, ow - 1);
    if (rowInside == 256 && lay.fastBegin < fastEnd) {
        const Weight* lanes = &lay.lanes[static_cast<size_t>(lay.fastBegin) * pairs * 8];
        for (int x = lay.fastBegin; x < fastEnd; ++x, lanes += pairs * 8) {
            const std::uint32_t v =
                HorizontalPixelBytes(lineData + lay.offset[static_cast<size_t>(x)], lanes, pairs);
            std::memcpy(o + 3 * x, &v, 4);
        }
    }
    for (int x = 0; x < ow; ++x) {
        if (rowInside == 256 && x == lay.fastBegin && x < fastEnd) x = fastEnd;
        const std::uint16_t* l = lineData + lay.offset[static_cast<size_t>(x)];
        const Weight* lanes = &lay.lanes[static_cast<size_t>(x) * pairs * 8];
        const int inside = (lay.inside[static_cast<size_t>(x)] * rowInside + 128) >> 8;
        std::uint8_t* px = o + 3 * x;
        if (inside == 0) {  // beside the picture (bars): the background alone
            std::memcpy(px, bg, 3);
            continue;
        }
        std::uint16_t sum[3];
        HorizontalPixel(l, lanes, pairs, sum);
        for (int c = 0; c < 3; ++c) {
            int v = (sum[c] + 128) >> 8;
            if (inside < 256) v = (v * inside + bg[c] * (256 - inside) + 128) >> 8;
            px[c] = static_cast<std::uint8_t>(std::min(v, 255));
        }
    }
}

}  // namespace

void SampleRect(const SourcePixels& source, const SourceRect& rect, Color background, Bitmap& out,
                int threads) {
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

    // The line holds the vertically weighed source columns every tap reads,
    // [lineFirst, lineLast], edge columns repeated beyond the picture, and
    // room for the last pair's full-width read.
    int lineFirst = columns.front().first, lineLast = lineFirst;
    for (const Taps& t : columns) {
        lineFirst = std::min(lineFirst, t.first);
        lineLast = std::max(lineLast, t.first + static_cast<int>(t.weights.size()) - 1);
    }
    const ColumnTaps lay = LayColumns(columns, lineFirst);
    lineLast = std::max(lineLast, lineFirst + static_cast<int>(lay.pairs * 2));
    const int c0 = std::clamp(lineFirst, 0, source.width - 1);
    const int c1 = std::clamp(lineLast, 0, source.width - 1);
    const size_t lineValues = static_cast<size_t>(lineLast - lineFirst + 1) * 3 + 8;

    const std::uint8_t bg[3] = {background.b, background.g, background.r};

    // Rows [yBegin, yEnd), with a line of their own: bands never share memory.
    auto band = [&](int yBegin, int yEnd) {
        std::vector<std::uint16_t> line(lineValues, 0);
        std::uint16_t* inner = line.data() + 3 * (c0 - lineFirst);
        std::vector<const std::uint8_t*> rowPtrs;
        for (int y = yBegin; y < yEnd; ++y) {
            const Taps& rt = rows[static_cast<size_t>(y)];
            std::uint8_t* o = out.Row(y);
            if (rt.inside == 0) {
                for (int x = 0; x < ow; ++x) std::memcpy(o + 3 * x, bg, 3);
                continue;
            }
            rowPtrs.clear();
            for (size_t k = 0; k < rt.weights.size(); ++k) {
                const int sy = std::clamp(rt.first + static_cast<int>(k), 0, source.height - 1);
                rowPtrs.push_back(source.data + static_cast<size_t>(sy) * source.stride + 3 * c0);
            }
            VerticalPass(rowPtrs.data(), rt.weights.data(), rt.weights.size(), inner, 3 * (c1 - c0 + 1));
            // Columns beyond the picture repeat its edge columns.
            for (int c = lineFirst; c < c0; ++c) std::memcpy(&line[3 * (c - lineFirst)], inner, 6);
            const std::uint16_t* last = inner + 3 * (c1 - c0);
            for (int c = c1 + 1; c <= lineLast; ++c) std::memcpy(&line[3 * (c - lineFirst)], last, 6);

            switch (lay.pairs) {  // the common tap counts unrolled
                case 1: HorizontalRow<1>(line.data(), lay, rt.inside, bg, o, ow); break;
                case 2: HorizontalRow<2>(line.data(), lay, rt.inside, bg, o, ow); break;
                case 3: HorizontalRow<3>(line.data(), lay, rt.inside, bg, o, ow); break;
                case 4: HorizontalRow<4>(line.data(), lay, rt.inside, bg, o, ow); break;
                default: HorizontalRow<0>(line.data(), lay, rt.inside, bg, o, ow); break;
            }
        }
    };
    if (threads < 2 || oh < 2) {
        band(0, oh);
        return;
    }
    // The lower half on a second thread; every row is computed the same way
    // either way, so the frame does not depend on the split.
    std::thread lower;
    try {
        lower = std::thread(band, oh / 2, oh);
    } catch (const std::system_error&) {
        band(0, oh);
        return;
    }
    band(0, oh / 2);
    lower.join();
}

}  // namespace qv::gdi
