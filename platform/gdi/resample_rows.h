#pragma once
// The two passes of the halftone stretch on rows of 24-bit pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/stretch_plan.h"

namespace qv::gdi::detail {

// Rows of 24-bit pixels at a fixed stride.
struct SourceRows {
    const std::uint8_t* data;
    std::size_t stride;
    const std::uint8_t* Row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

// Resamples one source row into the plan's destination columns.
class HorizontalPass {
public:
    // source_width: pixels readable from the start of each source row.
    HorizontalPass(const AxisPlan& plan, int source_width);

    std::size_t OutputBytes() const { return static_cast<std::size_t>(size_) * 3; }
    // True when the output is a slice of the source row (equal widths, not
    // mirrored): no pass is needed.
    bool IsPassThrough() const { return pass_through_; }
    const std::uint8_t* PassThrough(const std::uint8_t* row) const { return row + first_byte_; }
    // Writes exactly OutputBytes() bytes.
    void Run(const std::uint8_t* row, std::uint8_t* out) const;

private:
    void RunCopy(const std::uint8_t* row, std::uint8_t* out) const;
    void RunTwoTap(const std::uint8_t* row, std::uint8_t* out) const;
    void RunGeneral(const std::uint8_t* row, std::uint8_t* out) const;

    const AxisPlan& plan_;
    int size_;
    bool pass_through_;
    std::size_t first_byte_;
    // Two-tap plans: byte offsets of both taps and their weights, per output;
    // outputs [vector_begin_, vector_end_) may load and store 4 bytes.
    std::vector<std::int32_t> offset0_, offset1_;
    std::vector<std::int16_t> weight0_, weight1_;
    int vector_begin_ = 0;
    int vector_end_ = 0;
};

// Combines horizontally resampled rows into one destination row.
class VerticalPass {
public:
    explicit VerticalPass(const AxisPlan& plan) : plan_(plan) {}
    // rows[t] is source row plan.first[o] + t, for t < plan.count[o].
    void Run(int o, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t bytes) const;

private:
    const AxisPlan& plan_;
    mutable std::vector<std::int32_t> sums_;
};

// Two-row blend: out = (a * wa + b * wb + half) >> 14, wa + wb = 1 << 14.
void BlendRows(const std::uint8_t* a, const std::uint8_t* b, std::int32_t wa, std::int32_t wb,
               std::uint8_t* out, std::size_t bytes);

}  // namespace qv::gdi::detail
