#include "editor/core/slideshow_duration.h"

#include <cmath>

namespace qv::editor {

int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs, int pictureCount) {
    const int64_t product = (int64_t{durationMs} + int64_t{viewIntervalMs}) * int64_t{pictureCount};
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(product) / 1000.0));
}

}  // namespace qv::editor
