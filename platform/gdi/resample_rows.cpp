/*
 * Runs the two passes of the stretch on rows of 24-bit pixels. HorizontalPass turns an axis plan
 * into per-output offsets and packed weight pairs once, and for 10 or more outputs builds a gather
 * table in the layout of the stretch code chosen at run time. Its Run computes groups of 8 outputs
 * with the matching kernel and finishes the rest one output at a time. VerticalPass::Run picks
 * BlendFewRows, BlendRows or BlendManyRows by tap count to combine rows that have already been
 * resampled. Every 8- and 16-byte load here reads past a pixel, which SourceRows keeps inside
 * memory.
 */
#include "platform/gdi/resample_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/resample_avx2.h"
#include "platform/gdi/resample_ssse3.h"

namespace qv::gdi::detail {

namespace {

// Rounds a weighted sum to the nearest unit and clamps it only from above; the byte tail of
// BlendRows uses it.
inline std::uint8_t Finish(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::min((sum + kWeightHalf) >> kWeightBits, 255));
}

// Goes through memcpy so any byte address works; it reads one byte past a 3-byte pixel, which
// kReadSlack covers.
inline __m128i Load4(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

inline void Store4(std::uint8_t* p, __m128i v) {
    const std::int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

// Puts w0 in the low and w1 in the high 16 bits, matching an interleaved (a, b) pair, so one
// _mm_madd_epi16 gives a * w0 + b * w1.
inline std::int32_t Pack(std::int32_t w0, std::int32_t w1) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w0) |
                                     (static_cast<std::uint32_t>(w1) << 16));
}

// The horizontal pass over the groups of a gather table, one output at a time
// within each group but without branches: every output has the same number
// of pairs.
void HorizontalSse2(const GatherTable& table, const std::uint8_t* row, std::uint8_t* out) {
    // Where output k's weight vector sits in the table's 32 weights per pair.
    static constexpr int kWeightOf[8] = {0, 8, 4, 12, 16, 24, 20, 28};
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    const std::int32_t* offsets = table.offsets.data();
    const std::int32_t* weights = table.weights.data();
    // Each group uses table.pairs × 8 offsets and × 32 weights; both pointers advance across
    // groups and are never reset.
    for (int o = 0; o < table.vector_outputs; o += 8) {
        __m128i s[8];
        // Starting at kWeightHalf makes the later shift by kWeightBits round to nearest.
        for (__m128i& v : s) v = half;
        for (int p = 0; p < table.pairs; ++p, offsets += 8, weights += 32) {
            for (int k = 0; k < 8; ++k) {
                const __m128i a =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offsets[k]));
                // Shifting by 24 bits brings the second pixel (bytes 3-5) to the front, so
                // interleaving gives b0 b1 g0 g1 r0 r1 followed by a junk pair, widened to 16
                // bits.
                const __m128i ab =
                    _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, _mm_srli_epi64(a, 24)), zero);
                const __m128i w =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + kWeightOf[k]));
                // The 4 int32 results are the three channel sums and junk; the junk lane is never
                // kept.
                s[k] = _mm_add_epi32(s[k], _mm_madd_epi16(ab, w));
            }
        }
        for (__m128i& v : s) v = _mm_srai_epi32(v, kWeightBits);
        // Signed packing to 16 bits and then unsigned packing to 8 saturates each channel to
        // 0..255; lo holds outputs 0-3 as 4 bytes each.
        __m128i lo = _mm_packus_epi16(_mm_packs_epi32(s[0], s[1]), _mm_packs_epi32(s[2], s[3]));
        __m128i hi = _mm_packus_epi16(_mm_packs_epi32(s[4], s[5]), _mm_packs_epi32(s[6], s[7]));
        // Outputs are 3 bytes apart, so the last Store4 of hi writes one byte past the group's 24
        // bytes; at least 2 outputs always follow the vector part, and they rewrite it.
        std::uint8_t* d = out + 3 * o;
        // In output order: each 4th byte is rewritten by the next output.
        for (int k = 0; k < 4; ++k, lo = _mm_srli_si128(lo, 4)) Store4(d + 3 * k, lo);
        for (int k = 0; k < 4; ++k, hi = _mm_srli_si128(hi, 4)) Store4(d + 12 + 3 * k, hi);
    }
}

}  // namespace

SourceRows::SourceRows(const std::uint8_t* data, std::size_t stride, int width, int height)
    : data_(data), stride_(stride) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    // The last row is copied only when fewer than kReadSlack bytes follow its pixels. For example,
    // width 100 (300 bytes) at stride 300 gets a zero-filled 316-byte copy, while stride 316 reads
    // in place.
    if (height > 0 && stride < bytes + kReadSlack) {
        padded_y_ = height - 1;
        padded_.assign(bytes + kReadSlack, 0);
        std::memcpy(padded_.data(), data + static_cast<std::size_t>(padded_y_) * stride, bytes);
    }
}

HorizontalPass::HorizontalPass(const AxisPlan& plan)
    : size_(plan.Size()),
      pass_through_(plan.kind == PlanKind::Copy && !plan.reversed),
      mirrored_copy_(plan.kind == PlanKind::Copy && plan.reversed) {
    offset_.resize(size_);
    pair_at_.resize(size_);
    // pairs_ packs taps two at a time, so 3 taps (a, b, c) give Pack(a, b) and Pack(c, 0);
    // pair_at_[o + 1] - pair_at_[o] is output o's pair count.
    for (int o = 0; o < size_; ++o) {
        offset_[o] = plan.first[o] * 3;
        pair_at_[o] = static_cast<std::int32_t>(pairs_.size());
        const std::int32_t* w = plan.weights.data() + plan.weight_at[o];
        for (int t = 0; t < plan.count[o]; t += 2) {
            pairs_.push_back(Pack(w[t], t + 1 < plan.count[o] ? w[t + 1] : 0));
        }
    }
    // Copies never need a table; (10 - 2) / 8 * 8 = 8 makes 10 the first size with a full group (9
    // gives 0).
    if (plan.kind != PlanKind::Copy && size_ >= 10) BuildGatherTable(plan, StretchPassCode());
}

void HorizontalPass::BuildGatherTable(const AxisPlan& plan, PassCode code) {
    GatherTable& g = gather_;
    // Every output is padded to ceil(max_taps / 2) pairs, so max_taps 5 gives 3.
    g.pairs = (plan.max_taps + 1) / 2;
    // Rounds down to whole groups while leaving at least 2 outputs to Run's scalar loop: 10 → 8,
    // 17 → 8, 18 → 16. Those outputs rewrite the bytes a group writes past its end.
    g.vector_outputs = (size_ - 2) / 8 * 8;
    g.code = code;
    const bool avx2 = code != PassCode::Sse2;  // the AVX2 layouts
    // If a lane spans too many pixels, BuildFlatTable returns false with its vectors cleared and
    // the general layout below is built; pairs is then 1, so never quad.
    if (avx2 && plan.max_taps <= 2 && BuildFlatTable(plan)) return;
    g.quad = avx2 && g.pairs == 2;
    const std::size_t groups = static_cast<std::size_t>(g.vector_outputs / 8);
    if (g.quad) {
        // One 16-byte load per output covers its (up to) 4 taps; per group
        // the weight pairs of taps 0 1 of outputs 0 ... 7, then of taps 2 3.
        g.offsets.resize(groups * 8);
        g.weights.resize(groups * 16);
        for (std::size_t group = 0; group < groups; ++group) {
            for (int k = 0; k < 8; ++k) {
                const int o = static_cast<int>(group * 8) + k;
                const int taps = plan.count[o];
                const std::int32_t* w = plan.weights.data() + plan.weight_at[o];
                const auto tap = [&](int t) { return t < taps ? w[t] : 0; };
                // One offset per output: its 16-byte load from the first tap holds 4 whole pixels,
                // and tap() gives weight 0 to taps beyond the output's count.
                g.offsets[group * 8 + k] = plan.first[o] * 3;
                g.weights[group * 16 + k] = Pack(tap(0), tap(1));
                g.weights[group * 16 + 8 + k] = Pack(tap(2), tap(3));
            }
        }
        return;
    }
    const std::size_t pairs = static_cast<std::size_t>(g.pairs);
    g.offsets.resize(groups * pairs * 8);
    g.weights.resize(groups * pairs * (avx2 ? 8 : 32));
    // AVX2: the weight pairs of outputs 0 1 4 5 | 2 3 6 7, spread by the code.
    static constexpr int kAvx2Slot[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    // The gathers deliver outputs 0 1 | 2 3 and 4 5 | 6 7 (two 128-bit lanes).
    static constexpr int kOutputOfVector[4][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};
    for (std::size_t group = 0; group < groups; ++group) {
        for (std::size_t p = 0; p < pairs; ++p) {
            const std::size_t at = group * pairs + p;
            std::int32_t packed[8];
            for (int k = 0; k < 8; ++k) {
                const int o = static_cast<int>(group * 8) + k;
                const int t = 2 * static_cast<int>(p);
                const int taps = plan.count[o];
                const std::int32_t* w = plan.weights.data() + plan.weight_at[o];
                // A pair past the output's taps reuses the first tap's offset with zero weights,
                // so it loads only where a real tap loads.
                g.offsets[at * 8 + k] = plan.first[o] * 3 + (t < taps ? 3 * t : 0);
                packed[k] = Pack(t < taps ? w[t] : 0, t + 1 < taps ? w[t + 1] : 0);
                // Output k's pair goes to slot kAvx2Slot[k], so output 2 lands in slot 4 and
                // output 4 in slot 2.
                if (avx2) g.weights[at * 8 + static_cast<std::size_t>(kAvx2Slot[k])] = packed[k];
            }
            if (avx2) continue;
            // SSE2: 4 vectors × 2 halves × 4 copies. Output k's pair fills the 4 int32 that
            // HorizontalSse2 reads at kWeightOf[k].
            for (int v = 0; v < 4; ++v) {
                for (int lane = 0; lane < 2; ++lane) {
                    for (int r = 0; r < 4; ++r) {
                        g.weights[at * 32 + v * 8 + lane * 4 + r] =
                            packed[kOutputOfVector[v][lane]];
                    }
                }
            }
        }
    }
}

bool HorizontalPass::BuildFlatTable(const AxisPlan& plan) {
    GatherTable& g = gather_;
    const std::size_t groups = static_cast<std::size_t>(g.vector_outputs / 8);
    // Masks start at 0x80, which pshufb turns into zero bytes, so slots left unset contribute 0.
    g.offsets.assign(groups * 2, 0);
    g.masks.assign(groups * 96, 0x80);
    g.weights.assign(groups * 8, 0);
    for (std::size_t group = 0; group < groups; ++group) {
        for (int lane = 0; lane < 2; ++lane) {
            const int o0 = static_cast<int>(group * 8) + 4 * lane;
            // The lane's 16-byte load starts at its leftmost tap (mirrored
            // plans run leftwards) and must hold every tap of its 4 outputs.
            int base = plan.first[o0], end = base;
            for (int k = 0; k < 4; ++k) {
                base = std::min(base, plan.first[o0 + k]);
                end = std::max(end, plan.first[o0 + k] + plan.count[o0 + k]);
            }
            // A 16-byte load holds 5 whole pixels. If a lane needs more (base 10, end 16), one
            // load can't feed it and the whole flat table is dropped.
            if (end - base > 5) {
                g.offsets.clear();
                g.masks.clear();
                g.weights.clear();
                return false;
            }
            g.offsets[group * 2 + static_cast<std::size_t>(lane)] = base * 3;
            for (int j = 0; j < 12; ++j) {  // output byte j = channel j % 3 of output j / 3
                const int o = o0 + j / 3;
                const int taps = plan.count[o];
                // at is the byte of channel j % 3 of the output's first tap within the lane's
                // load; with first = base + 1 and j = 5 it is 3 + 2 = 5.
                const int at = 3 * (plan.first[o] - base) + j % 3;
                std::uint8_t* mask =
                    g.masks.data() + group * 96 + (j / 4) * 32 + lane * 16 + (j % 4) * 4;
                mask[0] = static_cast<std::uint8_t>(at);
                if (taps > 1) mask[2] = static_cast<std::uint8_t>(at + 3);
            }
            for (int k = 0; k < 4; ++k) {
                const int o = o0 + k;
                const std::int32_t* w = plan.weights.data() + plan.weight_at[o];
                // Reads w[0] unconditionally, so each output has at least one tap; a single tap
                // gets weight 0 for the second, matching its zeroed mask byte.
                g.weights[group * 8 + static_cast<std::size_t>(lane * 4 + k)] =
                    Pack(w[0], plan.count[o] > 1 ? w[1] : 0);
            }
        }
    }
    g.flat = true;
    return true;
}

void HorizontalPass::Run(const std::uint8_t* row, std::uint8_t* out) const {
    if (size_ == 0) return;
    const int last = size_ - 1;  // written with 3 single bytes: nothing after it changes
    if (pass_through_) {
        std::memcpy(out, row + offset_[0], OutputBytes());
        return;
    }
    if (mirrored_copy_) {
        // The extra byte of each 4-byte store is rewritten by the next output, so order matters;
        // the last output uses exactly 3 bytes.
        for (int o = 0; o < last; ++o) Store4(out + 3 * o, Load4(row + offset_[o]));
        std::memcpy(out + 3 * last, row + offset_[last], 3);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    int o = 0;
    if (gather_.vector_outputs > 0) {
        const GatherTable& g = gather_;
        // Avx2 and Ssse3 share layouts, so this flag picks between their kernels; Sse2 has its own
        // layout.
        const bool avx2 = g.code == PassCode::Avx2;
        if (g.code == PassCode::Sse2) {
            HorizontalSse2(g, row, out);
        } else if (g.flat) {
            (avx2 ? HorizontalFlatAvx2 : HorizontalFlatSsse3)(
                g.offsets.data(), g.masks.data(), g.weights.data(), g.vector_outputs, row, out);
        } else if (g.quad) {
            (avx2 ? HorizontalQuadAvx2 : HorizontalQuadSsse3)(g.offsets.data(), g.weights.data(),
                                                              g.vector_outputs, row, out);
        } else {
            (avx2 ? HorizontalAvx2 : HorizontalSsse3)(g.offsets.data(), g.weights.data(), g.pairs,
                                                      g.vector_outputs, row, out);
        }
        // The loop below finishes outputs vector_outputs..last, rewriting the byte the last group
        // wrote past its end.
        o = gather_.vector_outputs;
    }
    // Per pair of neighbouring taps, one 8-byte load (b0 g0 r0 b1 g1 r1 . .):
    // interleave it with itself moved by one pixel (b0 b1 g0 g1 r0 r1 . .),
    // widen to 16 bits and multiply-add against (w0, w1). The 4th lane holds
    // junk that is never stored.
    for (; o <= last; ++o) {
        const std::uint8_t* p = row + offset_[o];
        const std::int32_t* w = pairs_.data() + pair_at_[o];
        // The last output has no following pair_at_, so its pairs run to the end of pairs_.
        const std::int32_t* w_end = pairs_.data() + (o < last ? pair_at_[o + 1] : pairs_.size());
        __m128i sum = half;
        // Each pair covers two pixels, so the next load is 6 bytes on; a pair whose second tap is
        // past the count still loads that pixel but weighs it 0.
        for (; w < w_end; p += 6, ++w) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, _mm_srli_epi64(a, 24)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(ab, _mm_set1_epi32(*w)));
        }
        // Shifting and then both packs saturate each channel, so a negative sum gives 0 and one
        // above 255 units gives 255.
        sum = _mm_srai_epi32(sum, kWeightBits);
        sum = _mm_packs_epi32(sum, sum);
        sum = _mm_packus_epi16(sum, sum);
        if (o < last) {
            Store4(out + 3 * o, sum);  // the 4th byte is rewritten by the next output
        } else {
            const std::int32_t v = _mm_cvtsi128_si32(sum);
            out[3 * o] = static_cast<std::uint8_t>(v);
            out[3 * o + 1] = static_cast<std::uint8_t>(v >> 8);
            out[3 * o + 2] = static_cast<std::uint8_t>(v >> 16);
        }
    }
}

void BlendRows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
               std::uint8_t* out, std::size_t bytes) {
    constexpr int kMaxPairs = kMaxBlendPairs;
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightHalf);
    // Rows are paired for the multiply-add; an odd last row pairs with zeros at weight 0, so count
    // 5 gives 3 pairs.
    const int pairs = (count + 1) / 2;
    std::size_t i = 0;
    if (pairs <= kMaxPairs && StretchPassCode() == PassCode::Avx2) {
        std::int32_t packed[kMaxPairs];
        for (int p = 0; p < pairs; ++p) {
            packed[p] = Pack(weights[2 * p], 2 * p + 1 < count ? weights[2 * p + 1] : 0);
        }
        // The AVX2 code takes whole 32-byte blocks; SSE2 resumes at i. For 70 bytes, AVX2 does 64,
        // SSE2 none and the byte loop 6; without AVX2, SSE2 does 64.
        i = BlendRowsAvx2(rows, packed, count, out, bytes);
    }
    // With more than kMaxPairs pairs, every byte goes through the byte loop and Finish.
    if (pairs <= kMaxPairs) {
        __m128i w[kMaxPairs];
        for (int p = 0; p < pairs; ++p) {
            w[p] = _mm_set1_epi32(Pack(weights[2 * p], 2 * p + 1 < count ? weights[2 * p + 1] : 0));
        }
        for (; i + 16 <= bytes; i += 16) {
            __m128i s0 = half, s1 = half, s2 = half, s3 = half;
            for (int p = 0; p < pairs; ++p) {
                const __m128i va =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + i));
                const __m128i vb =
                    2 * p + 1 < count
                        ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + i))
                        : zero;
                const __m128i lo = _mm_unpacklo_epi8(va, vb);  // a0 b0 a1 b1 ...
                const __m128i hi = _mm_unpackhi_epi8(va, vb);
                // s0..s3 sum bytes 0-3, 4-7, 8-11 and 12-15; packing keeps that order.
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w[p]));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w[p]));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w[p]));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w[p]));
            }
            s0 = _mm_srai_epi32(s0, kWeightBits);
            s1 = _mm_srai_epi32(s1, kWeightBits);
            s2 = _mm_srai_epi32(s2, kWeightBits);
            s3 = _mm_srai_epi32(s3, kWeightBits);
            const __m128i r = _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
        }
    }
    for (; i < bytes; ++i) {
        std::int32_t sum = 0;
        for (int t = 0; t < count; ++t) sum += rows[t][i] * weights[t];
        out[i] = Finish(sum);
    }
}

bool BlendFewRows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
                  std::uint8_t* out, std::size_t bytes) {
    // count must not exceed kMaxFewRows, the size of w16.
    std::uint16_t w16[kMaxFewRows];
    for (int t = 0; t < count; ++t) {
        // A weight of one would scale to 1 << 16, which doesn't fit in 16 bits; returning before
        // any write lets the caller use BlendRows.
        if (weights[t] >= kWeightOne) return false;
        w16[t] = static_cast<std::uint16_t>(weights[t] << (16 - kWeightBits));
    }
    // 128 rounds the final >> 8 and count / 2 restores the average truncation of the count
    // products. For bytes 200 and 100 at weights 1 << 13: w16 is 32768, 25600 + 12800 + 129 =
    // 38529, and >> 8 gives 150.
    const int bias = 128 + count / 2;
    const PassCode code = StretchPassCode();
    // With Sse2, i stays 0 and the loop below does every full 16-byte block.
    std::size_t i = code == PassCode::Avx2    ? BlendFewRowsAvx2(rows, w16, count, out, bytes)
                    : code == PassCode::Ssse3 ? BlendFewRowsSsse3(rows, w16, count, out, bytes)
                                              : 0;
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i centre = _mm_set1_epi16(static_cast<short>(bias));
    for (; i + 16 <= bytes; i += 16) {
        __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
        for (int t = 0; t < count; ++t) {
            const __m128i w = _mm_set1_epi16(static_cast<short>(w16[t]));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
            // Moving even bytes to the high half and masking odd bytes in place lets
            // _mm_mulhi_epu16 give byte × w16 >> 8 for both without widening.
            even = _mm_add_epi16(even, _mm_mulhi_epu16(_mm_slli_epi16(v, 8), w));
            odd = _mm_add_epi16(odd, _mm_mulhi_epu16(_mm_and_si128(v, high), w));
        }
        // Even results shift back to the low byte and odd ones stay in the high byte; OR restores
        // byte order.
        even = _mm_srli_epi16(_mm_add_epi16(even, centre), 8);
        odd = _mm_and_si128(_mm_add_epi16(odd, centre), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(even, odd));
    }
    for (; i < bytes; ++i) {
        int sum = bias;
        // Same arithmetic as the vector loop, so tail bytes match it.
        for (int t = 0; t < count; ++t) sum += (rows[t][i] * w16[t]) >> 8;
        out[i] = static_cast<std::uint8_t>(sum >> 8);
    }
    return true;
}

namespace {

// BlendRows for any number of rows (a strong reduction): the sums of each
// pair of rows are added up in memory.
void BlendManyRows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
                   std::uint8_t* out, std::size_t bytes) {
    const std::size_t blocks = bytes / 16;
    // One int32 per byte, allocated per call and started at kWeightHalf for rounding; each pair of
    // rows is added into it in one sweep.
    std::vector<std::int32_t> sums(bytes, kWeightHalf);
    const __m128i zero = _mm_setzero_si128();
    for (int t = 0; t < count; t += 2) {
        const std::uint8_t* a = rows[t];
        // An odd last row pairs with itself at weight 0, so its loads stay within a real row and
        // add nothing.
        const std::uint8_t* b = t + 1 < count ? rows[t + 1] : rows[t];
        const std::int32_t wb = t + 1 < count ? weights[t + 1] : 0;
        const __m128i w = _mm_set1_epi32(Pack(weights[t], wb));
        for (std::size_t k = 0; k < blocks; ++k) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
            const __m128i lo = _mm_unpacklo_epi8(va, vb);
            const __m128i hi = _mm_unpackhi_epi8(va, vb);
            const __m128i products[4] = {_mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w),
                                         _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w)};
            for (int q = 0; q < 4; ++q) {
                auto* sum = reinterpret_cast<__m128i*>(sums.data() + 16 * k + 4 * q);
                _mm_storeu_si128(sum, _mm_add_epi32(_mm_loadu_si128(sum), products[q]));
            }
        }
        // Bytes after the last full 16-byte block get the same pair sum in scalar code.
        for (std::size_t i = blocks * 16; i < bytes; ++i) sums[i] += a[i] * weights[t] + b[i] * wb;
    }
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(std::min(sums[i] >> kWeightBits, 255));
}

}  // namespace

void VerticalPass::Run(int o, const std::uint8_t* const* rows, std::uint8_t* out,
                       std::size_t bytes) const {
    const int taps = plan_.count[o];
    const std::int32_t* weights = plan_.weights.data() + plan_.weight_at[o];
    // A single tap copies the row without weighting.
    if (taps == 1) {
        std::memcpy(out, rows[0], bytes);
        return;
    }
    // Up to kMaxFewRows taps try the 16-bit blend first; when it declines (a weight of one), up to
    // 2 × kMaxBlendPairs taps go to BlendRows and more go to BlendManyRows.
    if (taps <= kMaxFewRows && BlendFewRows(rows, weights, taps, out, bytes)) return;
    if (taps <= 2 * kMaxBlendPairs) {
        BlendRows(rows, weights, taps, out, bytes);
    } else {
        BlendManyRows(rows, weights, taps, out, bytes);
    }
}

}  // namespace qv::gdi::detail
