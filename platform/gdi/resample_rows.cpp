#include "platform/gdi/resample_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace qv::gdi::detail {

namespace {

inline std::uint8_t Finish(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::min((sum + kWeightHalf) >> kWeightBits, 255));
}

inline __m128i Load4(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

}  // namespace

HorizontalPass::HorizontalPass(const AxisPlan& plan, int source_width)
    : plan_(plan),
      size_(plan.Size()),
      pass_through_(plan.kind == PlanKind::Copy && !plan.reversed),
      first_byte_(static_cast<std::size_t>(plan.first.empty() ? 0 : plan.first[0]) * 3) {
    if (plan.kind != PlanKind::TwoTap) return;
    offset0_.resize(size_);
    offset1_.resize(size_);
    weight0_.resize(size_);
    weight1_.resize(size_);
    const std::int32_t readable = source_width * 3;
    const auto safe = [&](int o) { return std::max(offset0_[o], offset1_[o]) + 4 <= readable; };
    for (int o = 0; o < size_; ++o) {
        const std::int32_t* w = plan.weights.data() + plan.weight_at[o];
        offset0_[o] = plan.first[o] * 3;
        offset1_[o] = plan.count[o] == 2 ? offset0_[o] + 3 : offset0_[o];
        weight0_[o] = static_cast<std::int16_t>(w[0]);
        weight1_[o] = static_cast<std::int16_t>(plan.count[o] == 2 ? w[1] : 0);
    }
    // The outputs whose taps may be read 4 bytes at a time form one run (the
    // last source pixel is at the end, or at the front when mirrored). The
    // last output is stored with 3-byte stores, so nothing past it changes.
    while (vector_begin_ < size_ && !safe(vector_begin_)) ++vector_begin_;
    vector_end_ = vector_begin_;
    while (vector_end_ < size_ - 1 && safe(vector_end_)) ++vector_end_;
}

void HorizontalPass::Run(const std::uint8_t* row, std::uint8_t* out) const {
    switch (plan_.kind) {
        case PlanKind::Copy: RunCopy(row, out); break;
        case PlanKind::TwoTap: RunTwoTap(row, out); break;
        case PlanKind::General: RunGeneral(row, out); break;
    }
}

void HorizontalPass::RunCopy(const std::uint8_t* row, std::uint8_t* out) const {
    if (!plan_.reversed) {
        std::memcpy(out, row + first_byte_, OutputBytes());
        return;
    }
    for (int o = 0; o < size_; ++o) {
        const std::uint8_t* p = row + plan_.first[o] * 3;
        out[3 * o] = p[0];
        out[3 * o + 1] = p[1];
        out[3 * o + 2] = p[2];
    }
}

void HorizontalPass::RunTwoTap(const std::uint8_t* row, std::uint8_t* out) const {
    const auto scalar = [&](int o) {
        const std::uint8_t* p = row + offset0_[o];
        const std::uint8_t* q = row + offset1_[o];
        const std::int32_t a = weight0_[o];
        const std::int32_t b = weight1_[o];
        for (int c = 0; c < 3; ++c) out[3 * o + c] = Finish(p[c] * a + q[c] * b);
    };
    for (int o = 0; o < vector_begin_; ++o) scalar(o);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    // Each output pixel: interleave the bytes of its two taps (b0 b1 g0 g1
    // r0 r1 x x), widen to 16 bits and multiply-add against (w0, w1) pairs.
    for (int o = vector_begin_; o < vector_end_; ++o) {
        const __m128i p = Load4(row + offset0_[o]);
        const __m128i q = Load4(row + offset1_[o]);
        const __m128i pq = _mm_unpacklo_epi8(_mm_unpacklo_epi8(p, q), zero);
        const __m128i w = _mm_set1_epi32(static_cast<std::int32_t>(
            static_cast<std::uint16_t>(weight0_[o]) | (static_cast<std::uint32_t>(weight1_[o]) << 16)));
        __m128i sum = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pq, w), half), kWeightBits);
        sum = _mm_packs_epi32(sum, sum);
        sum = _mm_packus_epi16(sum, sum);
        const std::int32_t v = _mm_cvtsi128_si32(sum);
        std::memcpy(out + 3 * o, &v, 4);  // the 4th byte is rewritten by the next output
    }
    for (int o = vector_end_; o < size_; ++o) scalar(o);
}

void HorizontalPass::RunGeneral(const std::uint8_t* row, std::uint8_t* out) const {
    for (int o = 0; o < size_; ++o) {
        const std::uint8_t* p = row + plan_.first[o] * 3;
        const std::int32_t* w = plan_.weights.data() + plan_.weight_at[o];
        std::int32_t b = 0, g = 0, r = 0;
        for (int t = 0, n = plan_.count[o]; t < n; ++t) {
            b += p[3 * t] * w[t];
            g += p[3 * t + 1] * w[t];
            r += p[3 * t + 2] * w[t];
        }
        out[3 * o] = Finish(b);
        out[3 * o + 1] = Finish(g);
        out[3 * o + 2] = Finish(r);
    }
}

void BlendRows(const std::uint8_t* a, const std::uint8_t* b, std::int32_t wa, std::int32_t wb,
               std::uint8_t* out, std::size_t bytes) {
    std::size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    const __m128i w = _mm_set1_epi32(static_cast<std::int32_t>(
        static_cast<std::uint16_t>(wa) | (static_cast<std::uint32_t>(wb) << 16)));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_unpacklo_epi8(va, vb);  // a0 b0 a1 b1 ...
        const __m128i hi = _mm_unpackhi_epi8(va, vb);
        __m128i s0 = _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w);
        __m128i s1 = _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w);
        __m128i s2 = _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w);
        __m128i s3 = _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w);
        s0 = _mm_srai_epi32(_mm_add_epi32(s0, half), kWeightBits);
        s1 = _mm_srai_epi32(_mm_add_epi32(s1, half), kWeightBits);
        s2 = _mm_srai_epi32(_mm_add_epi32(s2, half), kWeightBits);
        s3 = _mm_srai_epi32(_mm_add_epi32(s3, half), kWeightBits);
        const __m128i r = _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
    }
    for (; i < bytes; ++i) out[i] = Finish(a[i] * wa + b[i] * wb);
}

void VerticalPass::Run(int o, const std::uint8_t* const* rows, std::uint8_t* out,
                       std::size_t bytes) const {
    const std::int32_t* w = plan_.weights.data() + plan_.weight_at[o];
    const int taps = plan_.count[o];
    if (taps == 1) {
        std::memcpy(out, rows[0], bytes);
        return;
    }
    if (taps == 2) {
        BlendRows(rows[0], rows[1], w[0], w[1], out, bytes);
        return;
    }
    sums_.assign(bytes, 0);
    std::int32_t* sums = sums_.data();
    for (int t = 0; t < taps; ++t) {
        const std::uint8_t* row = rows[t];
        const std::int32_t wt = w[t];
        for (std::size_t i = 0; i < bytes; ++i) sums[i] += row[i] * wt;
    }
    for (std::size_t i = 0; i < bytes; ++i) out[i] = Finish(sums[i]);
}

}  // namespace qv::gdi::detail
