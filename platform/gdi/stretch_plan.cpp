#include "platform/gdi/stretch_plan.h"

#include <algorithm>
#include <cstdlib>

namespace qv::gdi::detail {

namespace {

// Division rounding toward minus infinity / plus infinity (den > 0).
template <typename T>
T FloorDiv(T num, T den) {
    return num >= 0 ? num / den : -((-num + den - 1) / den);
}
template <typename T>
T CeilDiv(T num, T den) {
    return -FloorDiv<T>(-num, den);
}

// The plan in the integer type Int, wide enough for products of two lengths
// and a few more bits.
template <typename Int>
AxisPlan Plan(int d, int dlen, int s, int slen, int source_size, int lo, int hi);

}  // namespace

void AxisPlan::ShiftSource(int origin) {
    for (int& f : first) f -= origin;
    source_begin -= origin;
    source_end -= origin;
}

AxisPlan PlanAxis(int d, int dlen, int s, int slen, int source_size, int lo, int hi) {
    // 64-bit arithmetic when both lengths are below 2^30 (products of two
    // stay below 2^62); 128-bit divisions cost far more.
    constexpr long long kLimit = 1LL << 30;
    const long long m = dlen < 0 ? -static_cast<long long>(dlen) : dlen;
    if (m < kLimit && slen < kLimit)
        return Plan<std::int64_t>(d, dlen, s, slen, source_size, lo, hi);
    return Plan<__int128>(d, dlen, s, slen, source_size, lo, hi);
}

namespace {

template <typename Int>
AxisPlan Plan(int d, int dlen, int s, int slen, int source_size, int lo, int hi) {
    AxisPlan plan;
    if (dlen == 0 || slen <= 0) return plan;
    const Int m = dlen > 0 ? Int{dlen} : -Int{dlen};
    const Int n = slen;
    // The clipped source, relative to s: samples [c0, c1).
    const Int c0 = std::max<Int>(0, -Int{s});
    const Int c1 = std::min<Int>(n, Int{source_size} - s);
    if (c1 <= c0) return plan;

    // Sample k is drawn when its centre maps into the clipped source:
    // 2m * c0 <= (2k + 1) * n < 2m * c1. Intersect with the planned coordinates.
    Int k_begin = std::max<Int>(0, CeilDiv<Int>(2 * m * c0 - n, 2 * n));
    Int k_end = std::min<Int>(m, CeilDiv<Int>(2 * m * c1 - n, 2 * n));
    if (dlen > 0) {
        k_begin = std::max<Int>(k_begin, Int{lo} - d);
        k_end = std::min<Int>(k_end, Int{hi} - d);
    } else {
        k_begin = std::max<Int>(k_begin, Int{d} - hi + 1);
        k_end = std::min<Int>(k_end, Int{d} - lo + 1);
    }
    if (k_end <= k_begin) return plan;

    plan.reversed = dlen < 0;
    plan.kind = m == n ? PlanKind::Copy : (m > n ? PlanKind::TwoTap : PlanKind::General);
    const int size = static_cast<int>(k_end - k_begin);
    if (dlen > 0) {
        plan.out_begin = static_cast<int>(d + k_begin);
    } else {
        plan.out_begin = static_cast<int>(d - (k_end - 1));
    }
    plan.out_end = plan.out_begin + size;
    plan.first.resize(size);
    plan.count.resize(size);
    plan.weight_at.resize(size);
    plan.weights.reserve(static_cast<std::size_t>(size) * (plan.kind == PlanKind::General ? 3 : 2));
    plan.source_begin = static_cast<int>(s + c1);
    plan.source_end = static_cast<int>(s + c0);

    for (int o = 0; o < size; ++o) {
        const Int k = dlen > 0 ? k_begin + o : k_end - 1 - o;
        plan.weight_at[o] = static_cast<int>(plan.weights.size());
        Int index = 0;
        int taps = 0;
        if (plan.kind == PlanKind::Copy) {
            index = k;
            taps = 1;
            plan.weights.push_back(kWeightOne);
        } else if (plan.kind == PlanKind::TwoTap) {
            // Position u = ((2k + 1) n - m) / 2m, clamped to [c0, c1 - 1].
            const Int num = (2 * k + 1) * n - m;
            const Int den = 2 * m;
            Int rem = 0;
            if (num <= c0 * den) {
                index = c0;
            } else {
                index = num / den;
                rem = num % den;
                if (index >= c1 - 1) {
                    index = c1 - 1;
                    rem = 0;
                }
            }
            const auto w1 = static_cast<std::int32_t>((rem * kWeightOne + den / 2) / den);
            plan.weights.push_back(kWeightOne - w1);
            plan.weights.push_back(w1);
            taps = w1 == 0 ? 1 : 2;
        } else {
            // The interval [k n, (k + 1) n) in units of 1/m source samples,
            // clipped; each sample i covers [i m, (i + 1) m).
            const Int lo_u = std::max<Int>(k * n, c0 * m);
            const Int hi_u = std::min<Int>((k + 1) * n, c1 * m);
            const Int total = hi_u - lo_u;
            index = lo_u / m;
            const Int last = (hi_u - 1) / m;
            // Each weight is the difference of the rounded running coverage,
            // so the weights add up to exactly one and every partial sum is
            // within half a step of its exact value.
            Int covered = 0;
            std::int32_t previous = 0;
            for (Int i = index; i <= last; ++i) {
                covered += std::min<Int>(hi_u, (i + 1) * m) - std::max<Int>(lo_u, i * m);
                const auto running =
                    static_cast<std::int32_t>((covered * kWeightOne + total / 2) / total);
                plan.weights.push_back(running - previous);
                previous = running;
                ++taps;
            }
        }
        plan.first[o] = static_cast<int>(s + index);
        plan.count[o] = taps;
        plan.max_taps = std::max(plan.max_taps, taps);
        plan.source_begin = std::min(plan.source_begin, plan.first[o]);
        plan.source_end = std::max(plan.source_end, plan.first[o] + taps);
    }
    return plan;
}

}  // namespace

}  // namespace qv::gdi::detail
