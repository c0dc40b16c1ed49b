#pragma once
// The horizontal stretch passes in 128-bit lanes with byte shuffles (SSSE3),
// chosen at run time where the processor has SSSE3 but not AVX2; the web
// module runs them as WebAssembly SIMD. They read the gather tables built
// for the AVX2 code (see GatherTable and resample_avx2.h), each group of 8
// outputs as two halves of 4, and compute the same sums. Like the AVX2
// file, the file that defines them uses no templates or inline library
// functions.

#include <cstddef>
#include <cstdint>

namespace qv::gdi::detail {

// The layout of HorizontalAvx2: any number of tap pairs.
void HorizontalSsse3(const std::int32_t* offsets, const std::int32_t* weights, int pairs,
                     int vector_outputs, const std::uint8_t* row, std::uint8_t* out);

// The layout of HorizontalQuadAvx2: at most 4 taps per output.
void HorizontalQuadSsse3(const std::int32_t* offsets, const std::int32_t* weights,
                         int vector_outputs, const std::uint8_t* row, std::uint8_t* out);

// The layout of HorizontalFlatAvx2: enlarging, one 16-byte load per 4 outputs.
void HorizontalFlatSsse3(const std::int32_t* offsets, const std::uint8_t* masks,
                         const std::int32_t* weights, int vector_outputs, const std::uint8_t* row,
                         std::uint8_t* out);

// BlendFewRows (resample_rows.h) over 16-byte blocks without a high-half
// multiply (WebAssembly has none, and emulates one with 3 instructions):
// byte * weight >> 8 is byte * (weight >> 8) + (byte * (weight & 255) >> 8),
// both products exact in 16 bits. Returns the bytes done (a multiple of 16).
std::size_t BlendFewRowsSsse3(const std::uint8_t* const* rows, const std::uint16_t* weights,
                              int count, std::uint8_t* out, std::size_t bytes);

}  // namespace qv::gdi::detail
