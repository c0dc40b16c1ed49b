#pragma once
// Collects a shape row by row (each row a list of half-open x runs), merges
// equal consecutive rows into bands and hands the boxes to pixman in one call.
// Rows must be added top to bottom; runs may come in any order and overlap.

#include <cstdint>
#include <vector>

#include "platform/gdi/region.h"

namespace qv::gdi::detail {

struct Run {
    std::int64_t begin;
    std::int64_t end;  // exclusive
};

class BandBuilder {
  public:
    // Row y holds the union of the runs; empty runs are ignored. Runs are
    // clamped to the 32-bit coordinate range.
    void AddRow(int y, std::vector<Run>& runs);
    Region Finish();

  private:
    void FlushBand();

    std::vector<pixman_box32_t> boxes_;
    std::vector<Run> band_runs_;  // sorted, disjoint, not touching
    int band_top_ = 0;
    int band_bottom_ = 0;  // exclusive; equal to band_top_ when no band is open
};

}  // namespace qv::gdi::detail
