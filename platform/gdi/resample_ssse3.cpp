// Compiled with -mssse3 (natively, called only when the processor has
// SSSE3; on the web, mapped to WebAssembly SIMD).

#include "platform/gdi/resample_ssse3.h"

#include <tmmintrin.h>

#include "platform/gdi/fixed_point.h"

namespace qv::gdi::detail {

namespace {

inline __m128i Load8(const std::uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline __m128i Load16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

inline void Store16(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Keeps b g r of each of the 4 pixels of 4-byte lanes, drops the 4th byte.
inline __m128i Compact() {
    return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

// 4 outputs' 32-bit sums (b g r x each) as 12 bytes in order, 4 bytes after.
inline __m128i Pack4(__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
    return _mm_shuffle_epi8(_mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)),
                            Compact());
}

}  // namespace

void HorizontalSsse3(const std::int32_t* offsets, const std::int32_t* weights, int pairs,
                     int vector_outputs, const std::uint8_t* row, std::uint8_t* out) {
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    // From two 8-byte pairs (b0 g0 r0 b1 g1 r1 . . | the same): the 16-bit
    // lanes b0 b1 g0 g1 r0 r1 0 0 of the first (even) or second (odd).
    const __m128i even = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m128i odd =
        _mm_setr_epi8(8, -1, 11, -1, 9, -1, 12, -1, 10, -1, 13, -1, -1, -1, -1, -1);
    // The table holds each pair's weights for outputs 0 1 4 5 2 3 6 7.
    static constexpr int kSlot[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    for (int o = 0; o < vector_outputs; o += 8) {
        __m128i s[8];
        for (__m128i& v : s) v = half;
        for (int p = 0; p < pairs; ++p, offsets += 8, weights += 8) {
            for (int k = 0; k < 8; k += 2) {
                const __m128i a = _mm_unpacklo_epi64(Load8(row + offsets[k]),
                                                     Load8(row + offsets[k + 1]));
                s[k] = _mm_add_epi32(s[k], _mm_madd_epi16(_mm_shuffle_epi8(a, even),
                                                          _mm_set1_epi32(weights[kSlot[k]])));
                s[k + 1] =
                    _mm_add_epi32(s[k + 1], _mm_madd_epi16(_mm_shuffle_epi8(a, odd),
                                                           _mm_set1_epi32(weights[kSlot[k + 1]])));
            }
        }
        for (__m128i& v : s) v = _mm_srai_epi32(v, kWeightBits);
        Store16(out + 3 * o, Pack4(s[0], s[1], s[2], s[3]));
        Store16(out + 3 * o + 12, Pack4(s[4], s[5], s[6], s[7]));
    }
}

void HorizontalQuadSsse3(const std::int32_t* offsets, const std::int32_t* weights,
                         int vector_outputs, const std::uint8_t* row, std::uint8_t* out) {
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    // From 16 bytes holding pixels 0 1 2 3: the 16-bit lanes
    // b0 b1 g0 g1 r0 r1 0 0, and b2 b3 g2 g3 r2 r3 0 0.
    const __m128i taps01 = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m128i taps23 =
        _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    for (int o = 0; o < vector_outputs; o += 8, offsets += 8, weights += 16) {
        for (int h = 0; h < 8; h += 4) {  // outputs h ... h + 3
            __m128i s[4];
            for (int k = 0; k < 4; ++k) {
                const __m128i px = Load16(row + offsets[h + k]);
                const __m128i a =
                    _mm_madd_epi16(_mm_shuffle_epi8(px, taps01), _mm_set1_epi32(weights[h + k]));
                const __m128i b = _mm_madd_epi16(_mm_shuffle_epi8(px, taps23),
                                                 _mm_set1_epi32(weights[8 + h + k]));
                s[k] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(a, b), half), kWeightBits);
            }
            Store16(out + 3 * (o + h), Pack4(s[0], s[1], s[2], s[3]));
        }
    }
}

void HorizontalFlatSsse3(const std::int32_t* offsets, const std::uint8_t* masks,
                         const std::int32_t* weights, int vector_outputs, const std::uint8_t* row,
                         std::uint8_t* out) {
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    // Per group of 8: 2 offsets, 3 x 32 shuffle bytes (16 per half) and 8
    // weight pairs; each half is one 16-byte load and 12 output bytes.
    for (int o = 0; o < vector_outputs; o += 8, offsets += 2, masks += 96, weights += 8) {
        for (int h = 0; h < 2; ++h) {
            const __m128i px = Load16(row + offsets[h]);
            const __m128i w = Load16(weights + 4 * h);
            // Output byte 4r + i belongs to output (4r + i) / 3 of the half.
            const __m128i w_of[3] = {_mm_shuffle_epi32(w, 0x40), _mm_shuffle_epi32(w, 0xA5),
                                     _mm_shuffle_epi32(w, 0xFE)};
            __m128i s[3];
            for (int r = 0; r < 3; ++r) {
                const __m128i taps = _mm_shuffle_epi8(px, Load16(masks + 32 * r + 16 * h));
                s[r] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(taps, w_of[r]), half),
                                      kWeightBits);
            }
            Store16(out + 3 * o + 12 * h,
                    _mm_packus_epi16(_mm_packs_epi32(s[0], s[1]), _mm_packs_epi32(s[2], s[2])));
        }
    }
}

std::size_t BlendFewRowsSsse3(const std::uint8_t* const* rows, const std::uint16_t* weights,
                              int count, std::uint8_t* out, std::size_t bytes) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i bias = _mm_set1_epi16(static_cast<short>(128 + count / 2));
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
        for (int t = 0; t < count; ++t) {
            const __m128i wh = _mm_set1_epi16(static_cast<short>(weights[t] >> 8));
            const __m128i wl = _mm_set1_epi16(static_cast<short>(weights[t] & 255));
            const __m128i v = Load16(rows[t] + i);
            const __m128i e = _mm_and_si128(v, low), o = _mm_srli_epi16(v, 8);
            even = _mm_add_epi16(even, _mm_add_epi16(_mm_mullo_epi16(e, wh),
                                                     _mm_srli_epi16(_mm_mullo_epi16(e, wl), 8)));
            odd = _mm_add_epi16(odd, _mm_add_epi16(_mm_mullo_epi16(o, wh),
                                                   _mm_srli_epi16(_mm_mullo_epi16(o, wl), 8)));
        }
        even = _mm_srli_epi16(_mm_add_epi16(even, bias), 8);
        odd = _mm_and_si128(_mm_add_epi16(odd, bias), high);
        Store16(out + i, _mm_or_si128(even, odd));
    }
    return i;
}

}  // namespace qv::gdi::detail
