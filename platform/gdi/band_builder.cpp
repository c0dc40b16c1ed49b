/*
 * Turns a shape given row by row into a pixman region. AddRow normalizes each row's runs. If the
 * row comes right after the open band and has identical runs, the band grows by one row. Otherwise
 * the band is flushed as one box per run and a new one opens. Finish flushes the last band and
 * builds the region from all boxes in a single call.
 */
#include "platform/gdi/band_builder.h"

#include <algorithm>
#include <limits>
#include <new>

namespace qv::gdi::detail {

namespace {

// Runs are clamped to the int32 range so that the later casts to pixman's 32-bit box coordinates
// keep their values.
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// Sorts and merges the runs in place; overlapping and touching runs join.
void Normalize(std::vector<Run>& runs) {
    for (Run& r : runs) {
        r.begin = std::clamp(r.begin, kMin, kMax);
        r.end = std::clamp(r.end, kMin, kMax);
    }
    // Runs that end at or before their start are dropped before sorting, including those clamped
    // onto the same edge.
    std::erase_if(runs, [](const Run& r) { return r.end <= r.begin; });
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.begin < b.begin; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Using <= joins touching runs too: [0,5) and [5,8) become [0,8).
        if (out > 0 && runs[i].begin <= runs[out - 1].end) {
            runs[out - 1].end = std::max(runs[out - 1].end, runs[i].end);
        } else {
            runs[out++] = runs[i];
        }
    }
    runs.resize(out);
}

bool SameRuns(const std::vector<Run>& a, const std::vector<Run>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Run& x, const Run& y) {
        return x.begin == y.begin && x.end == y.end;
    });
}

}  // namespace

void BandBuilder::AddRow(int y, std::vector<Run>& runs) {
    Normalize(runs);
    const bool open = band_bottom_ > band_top_;
    // Example: rows 3 and 4 both holding [2,6) give one box from y 3 to 5; a skipped y or
    // different runs start a new band.
    if (open && y == band_bottom_ && SameRuns(runs, band_runs_)) {
        ++band_bottom_;
        return;
    }
    FlushBand();
    // An empty row leaves no band open, so the next row cannot extend a band across it.
    if (runs.empty()) return;
    band_runs_ = runs;
    band_top_ = y;
    band_bottom_ = y + 1;
}

void BandBuilder::FlushBand() {
    if (band_bottom_ > band_top_) {
        for (const Run& r : band_runs_) {
            boxes_.push_back(pixman_box32_t{static_cast<std::int32_t>(r.begin), band_top_,
                                            static_cast<std::int32_t>(r.end), band_bottom_});
        }
    }
    band_runs_.clear();
    band_top_ = band_bottom_ = 0;
}

Region BandBuilder::Finish() {
    FlushBand();
    Region result;
    if (boxes_.empty()) return result;
    pixman_region32_t* native = result.Native();
    // The default region is released before init_rects overwrites it; on failure it is set up
    // empty again so result holds a valid region while the exception unwinds.
    pixman_region32_fini(native);
    if (!pixman_region32_init_rects(native, boxes_.data(), static_cast<int>(boxes_.size()))) {
        pixman_region32_init(native);
        throw std::bad_alloc();
    }
    // The boxes are cleared so a later Finish does not add them a second time.
    boxes_.clear();
    return result;
}

}  // namespace qv::gdi::detail
