/*
 * Applies a picture's own view time (in tenths of a second), transition duration and effect, each
 * falling back to the show's.
 */
#include "playback/slide_rules.h"

namespace qv::playback {

int64_t SlideViewMs(int showViewSeconds, const SlideSettings& settings) {
    // Example: 25 tenths give 2500 ms.
    if (settings.viewTenths) return int64_t(*settings.viewTenths) * 100;
    return int64_t(showViewSeconds > 0 ? showViewSeconds : 1) * 1000;
}

int32_t SlideDurationMs(int32_t showDurationMs, const SlideSettings& settings) {
    return settings.durationMs ? *settings.durationMs : showDurationMs;
}

int SlideEffect(int effectAtPosition, const SlideSettings& settings) {
    return settings.effect ? *settings.effect : effectAtPosition;
}

}  // namespace qv::playback
