// Compiled with -mavx2; called only when the processor has AVX2.

#include "platform/gdi/resample_avx2.h"

#include <immintrin.h>

#include "platform/gdi/fixed_point.h"

namespace qv::gdi::detail {

namespace {

// Loads 8 bytes into the low half and zeroes the high half; from a pixel pair that is 6 bytes of
// pixels and 2 bytes beyond.
inline __m128i Load8(const std::uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// The 8-byte pairs at four offsets: two in each 128-bit lane.
inline __m256i Load4Pairs(const std::uint8_t* row, const std::int32_t* offsets) {
    // Lane 0 gets the pairs at offsets[0] and offsets[1], lane 1 those at offsets[2] and
    // offsets[3].
    const __m128i lo = _mm_unpacklo_epi64(Load8(row + offsets[0]), Load8(row + offsets[1]));
    const __m128i hi = _mm_unpacklo_epi64(Load8(row + offsets[2]), Load8(row + offsets[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

}  // namespace

// Each output sums, over `pairs` steps, two adjacent source pixels starting at byte offset
// offsets[k] times a packed pair of 16-bit weights; each step advances offsets by 8 (one per
// output) and weights by 8 pairs. Groups of 8 run while o < vector_outputs, so a count that is not
// a multiple of 8 still writes a whole last group.
void HorizontalAvx2(const std::int32_t* offsets, const std::int32_t* weight_table, int pairs,
                    int vector_outputs, const std::uint8_t* row, std::uint8_t* out) {
    const __m256i half = _mm256_set1_epi32(kWeightHalf);
    // From each 8-byte pair (b0 g0 r0 b1 g1 r1 . .) the 16-bit lanes
    // b0 b1 g0 g1 r0 r1 0 0, for the first (even) or second (odd) pair of a lane.
    const __m256i even = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,
                                          0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m256i odd =
        _mm256_setr_epi8(8, -1, 11, -1, 9, -1, 12, -1, 10, -1, 13, -1, -1, -1, -1, -1, 8, -1, 11,
                         -1, 9, -1, 12, -1, 10, -1, 13, -1, -1, -1, -1, -1);
    // Per 128-bit lane: keep b g r of each of the 4 pixels, drop the 4th byte.
    const __m256i compact =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const auto* weights = reinterpret_cast<const __m256i*>(weight_table);
    for (int o = 0; o < vector_outputs; o += 8) {
        // Sums start at half a weight unit so the shift by kWeightBits rounds halves up; e.g. 100
        // and 200 weighed 12288 and 4096 give 2048000 + 8192, shifted to 125.
        __m256i s0 = half, s1 = half, s2 = half, s3 = half;
        for (int p = 0; p < pairs; ++p, offsets += 8, ++weights) {
            // Weight pairs of outputs 0 1 4 5 | 2 3 6 7, spread over the lanes.
            const __m256i w = _mm256_loadu_si256(weights);
            // Plain 8-byte loads: faster than gathers on processors whose
            // gathers are microcoded.
            const __m256i a = Load4Pairs(row, offsets);      // outputs 0 1 | 2 3
            const __m256i b = Load4Pairs(row, offsets + 4);  // 4 5 | 6 7
            // madd multiplies the b0 b1, g0 g1 and r0 r1 lanes by the weight pair and adds each
            // pair, leaving b, g, r, 0 as 32-bit sums; shuffle 0x00 takes output 0's weights in
            // lane 0 and output 2's in lane 1, matching a's even pairs.
            s0 = _mm256_add_epi32(
                s0, _mm256_madd_epi16(_mm256_shuffle_epi8(a, even), _mm256_shuffle_epi32(w, 0x00)));
            s1 = _mm256_add_epi32(
                s1, _mm256_madd_epi16(_mm256_shuffle_epi8(a, odd), _mm256_shuffle_epi32(w, 0x55)));
            s2 = _mm256_add_epi32(
                s2, _mm256_madd_epi16(_mm256_shuffle_epi8(b, even), _mm256_shuffle_epi32(w, 0xAA)));
            s3 = _mm256_add_epi32(
                s3, _mm256_madd_epi16(_mm256_shuffle_epi8(b, odd), _mm256_shuffle_epi32(w, 0xFF)));
        }
        s0 = _mm256_srai_epi32(s0, kWeightBits);  // outputs 0 | 2
        s1 = _mm256_srai_epi32(s1, kWeightBits);  // 1 | 3
        s2 = _mm256_srai_epi32(s2, kWeightBits);  // 4 | 6
        s3 = _mm256_srai_epi32(s3, kWeightBits);  // 5 | 7
        // 4 bytes per output, in the order 0 1 4 5 | 2 3 6 7, then 0 ... 7.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
        // Packing saturates to 0..255; the permute restores output order 0 to 7 and compact drops
        // each output's zero fourth byte, leaving 12 bytes per lane.
        const __m256i packed =
            _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, order), compact);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o), _mm256_castsi256_si128(packed));
        // Overlaps the spare last 4 bytes of the first store and writes 4 spare bytes past output
        // 7, which the next group overwrites, so the buffer needs 4 bytes of room after the last
        // group.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o + 12),
                         _mm256_extracti128_si256(packed, 1));
    }
}

// Four taps per output: 16 bytes are read at each output's offset (4 pixels and 4 bytes beyond),
// taps 0 1 and 2 3 are weighed by separate pair vectors, and half a unit is added once before the
// shift. No permute is needed: sum(k) puts output k in lane 0 and k + 4 in lane 1, so packing s[0]
// to s[3] yields outputs 0 to 3 | 4 to 7.
void HorizontalQuadAvx2(const std::int32_t* offsets, const std::int32_t* weight_table,
                        int vector_outputs, const std::uint8_t* row, std::uint8_t* out) {
    const __m256i half = _mm256_set1_epi32(kWeightHalf);
    // From 16 bytes holding pixels 0 1 2 3 (b g r each): the 16-bit lanes
    // b0 b1 g0 g1 r0 r1 0 0, and b2 b3 g2 g3 r2 r3 0 0.
    const __m256i taps01 =
        _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, 0, -1, 3, -1, 1,
                         -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m256i taps23 =
        _mm256_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1, 6, -1, 9, -1,
                         7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const __m256i compact =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto* weights = reinterpret_cast<const __m256i*>(weight_table);
    for (int o = 0; o < vector_outputs; o += 8, offsets += 8, weights += 2) {
        // Weight pairs (taps 0 1, then taps 2 3) of outputs 0 1 2 3 | 4 5 6 7.
        const __m256i w01 = _mm256_loadu_si256(weights);
        const __m256i w23 = _mm256_loadu_si256(weights + 1);
        const auto sum = [&](int k, __m256i wa, __m256i wb) {
            const __m256i px = _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offsets[k]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offsets[k + 4])),
                1);  // outputs k | k + 4
            const __m256i a = _mm256_madd_epi16(_mm256_shuffle_epi8(px, taps01), wa);
            const __m256i b = _mm256_madd_epi16(_mm256_shuffle_epi8(px, taps23), wb);
            return _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(a, b), half), kWeightBits);
        };
        const __m256i s[4] = {
            sum(0, _mm256_shuffle_epi32(w01, 0x00), _mm256_shuffle_epi32(w23, 0x00)),
            sum(1, _mm256_shuffle_epi32(w01, 0x55), _mm256_shuffle_epi32(w23, 0x55)),
            sum(2, _mm256_shuffle_epi32(w01, 0xAA), _mm256_shuffle_epi32(w23, 0xAA)),
            sum(3, _mm256_shuffle_epi32(w01, 0xFF), _mm256_shuffle_epi32(w23, 0xFF))};
        // Lane 0: outputs 0 1 2 3, lane 1: outputs 4 5 6 7, 4 bytes each.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(s[0], s[1]), _mm256_packs_epi32(s[2], s[3]));
        const __m256i packed = _mm256_shuffle_epi8(bytes, compact);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o + 12),
                         _mm256_extracti128_si256(packed, 1));
    }
}

// Each group of 4 outputs draws from one 16-byte window at offsets[0] or offsets[1]; three shuffle
// masks per group pick two 16-bit taps for each output byte, so every byte is weighed on its own
// instead of per channel.
void HorizontalFlatAvx2(const std::int32_t* offsets, const std::uint8_t* masks,
                        const std::int32_t* weight_table, int vector_outputs,
                        const std::uint8_t* row, std::uint8_t* out) {
    const __m256i half = _mm256_set1_epi32(kWeightHalf);
    const auto* shuffles = reinterpret_cast<const __m256i*>(masks);
    const auto* weights = reinterpret_cast<const __m256i*>(weight_table);
    for (int o = 0; o < vector_outputs; o += 8, offsets += 2, shuffles += 3, ++weights) {
        const __m256i px = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offsets[0]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offsets[1])),
            1);  // outputs 0-3 | 4-7
        // Weight pairs of outputs 0 1 2 3 | 4 5 6 7; output byte 4r + i of a
        // lane belongs to output (4r + i) / 3.
        const __m256i w = _mm256_loadu_si256(weights);
        // Output bytes 0 to 3 belong to outputs 0 0 0 1, bytes 4 to 7 to 1 1 2 2 and bytes 8 to 11
        // to 2 3 3 3, which the immediates 0x40, 0xA5 and 0xFE pick from the weight pairs.
        const __m256i w_of[3] = {_mm256_shuffle_epi32(w, 0x40), _mm256_shuffle_epi32(w, 0xA5),
                                 _mm256_shuffle_epi32(w, 0xFE)};
        __m256i s[3];
        for (int r = 0; r < 3; ++r) {  // output bytes 4r ... 4r + 3 of each lane
            const __m256i taps = _mm256_shuffle_epi8(px, _mm256_loadu_si256(shuffles + r));
            s[r] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(taps, w_of[r]), half),
                                     kWeightBits);
        }
        // Bytes 0-11 of each lane are the lane's 4 outputs in order.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(s[0], s[1]), _mm256_packs_epi32(s[2], s[2]));
        // Bytes 12 to 15 of each lane repeat bytes 8 to 11; the second store covers them, and the
        // 4 bytes past output 7 follow the same rule as in the other horizontal passes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o), _mm256_castsi256_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * o + 12),
                         _mm256_extracti128_si256(bytes, 1));
    }
}

// Weights are on a scale where 65536 is one: mulhi of (byte << 8) and w is byte * w / 256 rounded
// down, a product with 8 fractional bits. Even bytes are shifted into the high half and odd bytes
// masked in place, so both halves of each 16-bit lane are weighed. Works 32 bytes at a time and
// returns the count written, a multiple of 32; bytes from there on are not written.
std::size_t BlendFewRowsAvx2(const std::uint8_t* const* rows, const std::uint16_t* weights,
                             int count, std::uint8_t* out, std::size_t bytes) {
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF00));
    // 128 rounds the final shift by 8 and count / 2 makes up for the truncated products; e.g. 100
    // and 200 weighed 49152 and 16384 give 19200 + 12800 + 129, shifted to 125.
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(128 + count / 2));
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
        for (int t = 0; t < count; ++t) {
            const __m256i w = _mm256_set1_epi16(static_cast<short>(weights[t]));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + i));
            even = _mm256_add_epi16(even, _mm256_mulhi_epu16(_mm256_slli_epi16(v, 8), w));
            odd = _mm256_add_epi16(odd, _mm256_mulhi_epu16(_mm256_and_si256(v, high), w));
        }
        even = _mm256_srli_epi16(_mm256_add_epi16(even, bias), 8);
        // The odd sums already sit in the high byte, so masking instead of shifting puts them back
        // at the odd positions for the OR.
        odd = _mm256_and_si256(_mm256_add_epi16(odd, bias), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(even, odd));
    }
    return i;
}

// Rows go two at a time: bytes of rows 2p and 2p + 1 are interleaved and widened so madd applies
// the two 14-bit weights packed in packed_pairs[p]; an odd last row is paired with zeros, so its
// partner weight adds nothing. Sums start at half a unit, are shifted by kWeightBits and saturate
// to 0..255.
std::size_t BlendRowsAvx2(const std::uint8_t* const* rows, const std::int32_t* packed_pairs,
                          int count, std::uint8_t* out, std::size_t bytes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(kWeightHalf);
    const int pairs = (count + 1) / 2;
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i s0 = half, s1 = half, s2 = half, s3 = half;
        for (int p = 0; p < pairs; ++p) {
            const __m256i w = _mm256_set1_epi32(packed_pairs[p]);
            const __m256i va =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p] + i));
            const __m256i vb =
                2 * p + 1 < count
                    ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p + 1] + i))
                    : zero;
            const __m256i lo = _mm256_unpacklo_epi8(va, vb);
            const __m256i hi = _mm256_unpackhi_epi8(va, vb);
            // s0 to s3 hold bytes 0 to 3, 4 to 7, 8 to 11 and 12 to 15 of each 128-bit lane.
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        s0 = _mm256_srai_epi32(s0, kWeightBits);
        s1 = _mm256_srai_epi32(s1, kWeightBits);
        s2 = _mm256_srai_epi32(s2, kWeightBits);
        s3 = _mm256_srai_epi32(s3, kWeightBits);
        // The in-lane unpacking and packing cancel out: bytes come back in order.
        const __m256i r =
            _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
    }
    return i;
}

// Writes unrounded 16-bit sums of byte * weight / 256 to line, with no final shift; cvtepu8 widens
// in order, so lo holds values i to i + 15 and hi i + 16 to i + 31. Returns how many values were
// written, a multiple of 32.
std::size_t SamplerVerticalAvx2(const std::uint8_t* const* rows, const std::uint16_t* weights,
                                std::size_t taps, std::uint16_t* line, std::size_t n) {
    // The same products and sums as the 128-bit pass, 32 values at a time:
    // each byte widened to (byte << 8) and weighed by mulhi.
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
        for (std::size_t k = 0; k < taps; ++k) {
            const __m256i w = _mm256_set1_epi16(static_cast<short>(weights[k]));
            const std::uint8_t* r = rows[k] + i;
            const __m256i a = _mm256_slli_epi16(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r))), 8);
            const __m256i b = _mm256_slli_epi16(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 16))), 8);
            lo = _mm256_add_epi16(lo, _mm256_mulhi_epu16(a, w));
            hi = _mm256_add_epi16(hi, _mm256_mulhi_epu16(b, w));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i + 16), hi);
    }
    return i;
}

}  // namespace qv::gdi::detail
