#pragma once
// Internal: work on the rows of a large picture split over the processor's
// cores, in bands of neighbouring rows, one thread per band.

#include <functional>

namespace qv::imaging::detail {

// Calls work(first, end) for bands that cover rows 0 ... height - 1, at
// once on several threads when there are at least min_rows_per_band rows
// for each; returns when every band is done. work must not throw.
void ForRowBands(int height, int min_rows_per_band, const std::function<void(int, int)>& work);

}  // namespace qv::imaging::detail
