#pragma once
// The two passes of the halftone stretch on rows of 24-bit pixels. Both run
// on SSE2 (part of every x86-64 processor): channels are widened to 16 bits
// and multiplied by pairs of 14-bit weights with one multiply-add.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/pass_code.h"
#include "platform/gdi/stretch_plan.h"

namespace qv::gdi::detail {

// Bytes after a row's last pixel that the passes may read: a whole 16-byte
// load beyond it, whatever pixel of the row a load starts at.
constexpr std::size_t kReadSlack = 16;

// Rows of 24-bit pixels at a fixed stride. Reading kReadSlack bytes past the
// last pixel of a row must stay inside memory: rows other than the last run
// into the next row, the last row is replaced by a padded copy if needed.
class SourceRows {
  public:
    SourceRows(const std::uint8_t* data, std::size_t stride, int width, int height);
    const std::uint8_t* Row(int y) const {
        return y == padded_y_ ? padded_.data() : data_ + static_cast<std::size_t>(y) * stride_;
    }

  private:
    const std::uint8_t* data_;
    std::size_t stride_;
    int padded_y_ = -1;
    std::vector<std::uint8_t> padded_;
};

// Every output padded to the same number of tap pairs; a pair is two
// neighbouring source pixels read with one 8-byte load (a missing second tap
// has weight 0, a padded pair repeats the output's first tap with weights 0).
// Outputs [0, vector_outputs) are computed in groups of 8; writing a group
// may touch the 4 bytes after it, which later outputs overwrite.
struct GatherTable {
    int pairs = 0;
    int vector_outputs = 0;
    // The code that runs the table: the AVX2 and the SSSE3 code read the
    // same layouts ("AVX2" below), the SSE2 code its own.
    PassCode code = PassCode::Sse2;
    bool quad = false;  // AVX2 with 2 pairs: the layout of HorizontalQuadAvx2
    bool flat = false;  // AVX2, enlarging: the layout of HorizontalFlatAvx2
    // [group][pair]: 8 byte offsets, one per output (the flat layout: 2 per
    // group, see HorizontalFlatAvx2).
    std::vector<std::int32_t> offsets;
    // SSE2: [group][pair][4 x 8]: packed weight pairs for outputs 0|2, 1|3,
    // 4|6, 5|7 (the lane order of two 128-bit halves), each repeated 4 times.
    // AVX2: one packed weight pair per output and pair, in the order the
    // kernel spreads over its lanes (see BuildGatherTable); the table stays
    // small enough for the first-level cache.
    std::vector<std::int32_t> weights;
    // Flat layout only: [group][3 x 32] byte shuffles (see HorizontalFlatAvx2).
    std::vector<std::uint8_t> masks;
};

// Resamples one source row into the plan's destination columns.
class HorizontalPass {
  public:
    explicit HorizontalPass(const AxisPlan& plan);

    std::size_t OutputBytes() const { return static_cast<std::size_t>(size_) * 3; }
    // True when the output is a slice of the source row (equal widths, not
    // mirrored): no pass is needed.
    bool IsPassThrough() const { return pass_through_; }
    const std::uint8_t* PassThrough(const std::uint8_t* row) const { return row + offset_[0]; }
    // Writes exactly OutputBytes() bytes.
    void Run(const std::uint8_t* row, std::uint8_t* out) const;

  private:
    void BuildGatherTable(const AxisPlan& plan, PassCode code);
    bool BuildFlatTable(const AxisPlan& plan);

    int size_;
    bool pass_through_;
    bool mirrored_copy_;
    // Per output: byte offset of its first tap, its number of taps and the
    // index of its first packed weight pair (w[t] | w[t + 1] << 16).
    std::vector<std::int32_t> offset_;
    std::vector<std::int32_t> pair_at_;
    std::vector<std::int32_t> pairs_;
    GatherTable gather_;  // for 10 or more outputs
};

// Combines horizontally resampled rows into one destination row.
class VerticalPass {
  public:
    explicit VerticalPass(const AxisPlan& plan) : plan_(plan) {}
    // rows[t] is source row plan.first[o] + t, for t < plan.count[o].
    void Run(int o, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t bytes) const;

  private:
    const AxisPlan& plan_;
};

// The fewest rows BlendFewRows takes, and the most.
constexpr int kMaxFewRows = 4;

// out = sum of rows[t] * weights[t] for 2 to kMaxFewRows rows, each weight
// below one (1 << 14), in 16-bit lanes without widening: each byte, moved to
// the high half of its lane, is multiplied by its weight (scaled to 16 bits)
// keeping the high 16 bits, i.e. 8 fractional bits per product. The sum of
// these truncated products is centred (half a unit per product) and rounded,
// so the result stays within 1/64 of the exact weighted sum before rounding.
// Returns false (nothing written) when a weight is one.
bool BlendFewRows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
                  std::uint8_t* out, std::size_t bytes);

// Rows blended with the weights held in registers; more go through memory.
constexpr int kMaxBlendPairs = 64;

// out = sum of rows[t] * weights[t], rounded (weights sum to 1 << 14);
// count <= 2 * kMaxBlendPairs for the fast code.
void BlendRows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
               std::uint8_t* out, std::size_t bytes);

}  // namespace qv::gdi::detail
