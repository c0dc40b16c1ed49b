#pragma once
// The union of many copies of one small figure (grid tiles, random shapes),
// kept as one bit per pixel of a box instead of as a region: hundreds of
// spiky figures make tens of thousands of region boxes, which cost several
// frame copies to build and to clip against, while the bits cost a fraction
// of one.
//
// Invariant: only bits of pixels inside the box are ever set; the word after
// each row's last word stays zero (it absorbs the spill of shifted copies).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"
#include "transitions/effect.h"

namespace qv::fx {

class TileCoverage {
  public:
    // Covers nothing of `box` yet.
    explicit TileCoverage(const gdi::Rect& box);

    // Covers the pixels of the copies of `tile` moved by each offset; what
    // falls outside the box is dropped.
    void AddTiles(const gdi::Region& tile, std::span<const gdi::Point> offsets);

    // The covered pixels as a region.
    gdi::Region ToRegion() const;

    // Copies the next picture onto the frame where covered: the same pixels
    // as revealing ToRegion(), without building the region.
    void Reveal(const EffectArgs& args) const;

  private:
    // Calls visit(y, left, right) for every run of covered pixels, row by row.
    template <typename Visit>
    void ForEachRun(Visit visit) const;

    void SetRun(int row, int from, int to);  // bits [from, to) of a row
    uint64_t* Row(int row) { return bits_.data() + stride_ * static_cast<size_t>(row); }
    const uint64_t* Row(int row) const { return bits_.data() + stride_ * static_cast<size_t>(row); }

    gdi::Rect box_;
    size_t words_;   // words holding the row's bits
    size_t stride_;  // words_ plus one spill word
    std::vector<uint64_t> bits_;
};

// Reveals the union of the copies of `tile` moved by each offset.
void RevealTiles(const EffectArgs& args, const gdi::Region& tile,
                 std::span<const gdi::Point> offsets);

}  // namespace qv::fx
