#pragma once
// The horizontal pass on processors with AVX2, chosen at run time: eight
// outputs at a time, their taps fetched with gathers.

#include <cstdint>
#include <vector>

namespace qv::gdi::detail {

// True when the processor has AVX2 and the baseline code is not forced.
bool CpuHasAvx2();
// Makes every pass take the SSE2 code (tests run both).
void ForceBaseline(bool force);

// Every output padded to the same number of tap pairs; a pair is two
// neighbouring source pixels read with one 8-byte load (a missing second tap
// has weight 0, a padded pair repeats the output's first tap with weights 0).
// Outputs [0, vector_outputs) are computed in groups of 8; writing a group
// may touch the 4 bytes after it, which later outputs overwrite.
struct GatherTable {
    int pairs = 0;
    int vector_outputs = 0;
    // [group][pair]: 8 byte offsets, one per output.
    std::vector<std::int32_t> offsets;
    // [group][pair][4 x 8]: packed weight pairs for outputs 0|2, 1|3, 4|6,
    // 5|7 (the lane order of the gathers), each repeated 4 times.
    std::vector<std::int32_t> weights;
};

void HorizontalAvx2(const GatherTable& table, const std::uint8_t* row, std::uint8_t* out);

// out = sum of rows[t] * weights[t] over 32-byte blocks; returns the number of
// bytes done (a multiple of 32), the rest is left to the caller.
std::size_t BlendRowsAvx2(const std::uint8_t* const* rows, const std::int32_t* packed_pairs, int count,
                          std::uint8_t* out, std::size_t bytes);

}  // namespace qv::gdi::detail
