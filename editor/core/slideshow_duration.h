#pragma once
// The "Slideshow Duration (sec):" figure.
#include <cstdint>

namespace qv::editor {

// Seconds a run of the time line takes: (transition ms + view interval ms)
// × pictures / 1000, to the nearest whole number with halves to even.
int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs, int pictureCount);

}  // namespace qv::editor
