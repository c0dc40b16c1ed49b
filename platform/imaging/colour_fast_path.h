#pragma once
// Internal: the conversion of 8-bit RGB between two matrix-shaper profiles
// (curves, a 3x3 matrix, curves) from tables in fixed point. It computes what
// lcms2's own 8-bit matrix-shaper path computes (input curves and matrix in
// units of 1/16384, an output table of 16385 entries), without lcms2's
// per-pixel calls, with the three products of a channel value read from one
// table entry and summed four lanes at a time. Between matrix-shapers lcms2
// takes the perceptual intent as relative colorimetric; so do these tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <lcms2.h>

namespace qv::imaging::detail {

class MatrixShaperTables {
  public:
    // The tables from `from` to `to` (both RGB); null when either profile is
    // not a matrix-shaper for the perceptual intent (one with a lookup table
    // for it, for instance) or the matrix is too large for the fixed point.
    static std::unique_ptr<const MatrixShaperTables> Build(cmsHPROFILE from, cmsHPROFILE to);

    // Converts `count` pixels (blue, green, red) in place.
    void Convert(std::uint8_t* pixels, std::size_t count) const;

  private:
    // For each input byte (blue, green, red) and value: its contribution to
    // the output's blue, green and red in units of 1/2^28; lane 3 is 0.
    struct alignas(16) Lanes {
        std::int32_t v[4];
    };
    std::array<std::array<Lanes, 256>, 3> in_{};
    // For each output byte: linear light in units of 1/16384 to the byte.
    std::array<std::vector<std::uint8_t>, 3> out_;
};

}  // namespace qv::imaging::detail
