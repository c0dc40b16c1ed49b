#pragma once
// The 1-D resampling plan of one axis of a halftone stretch: for every drawn
// destination coordinate (ascending), the source samples it reads and their
// weights in 14-bit fixed point (each output's weights sum to 1 << 14).

#include <cstdint>
#include <vector>

#include "platform/gdi/fixed_point.h"

namespace qv::gdi::detail {

enum class PlanKind {
    Copy,    // one tap of weight one (equal sizes)
    TwoTap,  // two taps, the second at first + 1 or equal to first (enlarging)
    General  // any number of taps (reducing)
};

struct AxisPlan {
    PlanKind kind = PlanKind::Copy;
    int out_begin = 0;  // drawn destination coordinates [out_begin, out_end)
    int out_end = 0;
    bool reversed = false;       // the source index falls as the destination grows
    std::vector<int> first;      // per output: first source index
    std::vector<int> count;      // per output: number of taps (consecutive samples)
    std::vector<int> weight_at;  // per output: index of its first weight
    std::vector<std::int32_t> weights;
    int source_begin = 0;  // source samples read by the drawn outputs
    int source_end = 0;
    int max_taps = 0;

    bool IsEmpty() const { return out_end <= out_begin; }
    int Size() const { return out_end - out_begin; }
    // Renumbers the source samples (for a snapshot that starts at `origin`).
    void ShiftSource(int origin);
};

// Plans one axis. The destination starts at d with the signed length dlen
// (negative: mirrored, covering d + dlen + 1 ... d); the source rectangle
// starts at s with slen samples, clipped to [0, source_size); only
// destination coordinates in [lo, hi) are planned.
AxisPlan PlanAxis(int d, int dlen, int s, int slen, int source_size, int lo, int hi);

}  // namespace qv::gdi::detail
