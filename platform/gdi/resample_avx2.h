#pragma once
// The stretch passes on processors with AVX2, chosen at run time. The file
// that defines them is the only one compiled for AVX2; it uses no templates
// or inline library functions, so no AVX2 code can leak into shared symbols.

#include <cstddef>
#include <cstdint>

namespace qv::gdi::detail {

// The groups of 8 outputs of a gather table (see GatherTable).
void HorizontalAvx2(const std::int32_t* offsets, const std::int32_t* weights, int pairs,
                    int vector_outputs, const std::uint8_t* row, std::uint8_t* out);

// The same for tables of at most 4 taps per output (two pairs), one 16-byte
// load per output: 8 offsets and 16 weights per group of 8 outputs.
void HorizontalQuadAvx2(const std::int32_t* offsets, const std::int32_t* weights,
                        int vector_outputs, const std::uint8_t* row, std::uint8_t* out);

// Enlarging (at most 2 taps per output, every 4 consecutive outputs reading
// within 5 source pixels): per group of 8 outputs, 2 byte offsets (outputs
// 0-3 and 4-7), 3 x 32 shuffle bytes and 8 packed weight pairs (one per
// output). Each 128-bit lane loads 16 source bytes once and computes its 12
// output bytes as 12 pairs (tap 0, tap 1) of one channel.
void HorizontalFlatAvx2(const std::int32_t* offsets, const std::uint8_t* masks,
                        const std::int32_t* weights, int vector_outputs, const std::uint8_t* row,
                        std::uint8_t* out);

// BlendFewRows (resample_rows.h) over 32-byte blocks; returns the number of
// bytes done (a multiple of 32).
std::size_t BlendFewRowsAvx2(const std::uint8_t* const* rows, const std::uint16_t* weights,
                             int count, std::uint8_t* out, std::size_t bytes);

// out = sum of rows[t] * weights[t] over 32-byte blocks; returns the number of
// bytes done (a multiple of 32), the rest is left to the caller.
std::size_t BlendRowsAvx2(const std::uint8_t* const* rows, const std::int32_t* packed_pairs,
                          int count, std::uint8_t* out, std::size_t bytes);

// The sub-pixel sampler's vertical pass (subpixel_sampler.cpp) over blocks of
// 32 values: line[i] = sum over k of (rows[k][i] << 8) * weights[k] >> 16.
// Returns the number of values done (a multiple of 32).
std::size_t SamplerVerticalAvx2(const std::uint8_t* const* rows, const std::uint16_t* weights,
                                std::size_t taps, std::uint16_t* line, std::size_t n);

}  // namespace qv::gdi::detail
