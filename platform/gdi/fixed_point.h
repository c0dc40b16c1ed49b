#pragma once
// The fixed-point weights of the halftone stretch: 14 fractional bits, so a
// pixel times a weight and the sum of two such products fit 16-bit lanes
// before the multiply-add widens them to 32 bits.

#include <cstdint>

namespace qv::gdi::detail {

constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
constexpr std::int32_t kWeightHalf = 1 << (kWeightBits - 1);

}  // namespace qv::gdi::detail
