#pragma once
// How a picture's own settings override the show's: one rule for the run
// view, the player and the fixed-rate show, so that they time and choose
// alike. A setting the picture does not have falls back to the show's.

#include <cstdint>

#include "common/slide_settings.h"

namespace qv::playback {

// The picture's view time in ms; the show's is in whole seconds (at least 1).
int64_t SlideViewMs(int showViewSeconds, const SlideSettings& settings);
// The duration of the transition that brings the picture in.
int32_t SlideDurationMs(int32_t showDurationMs, const SlideSettings& settings);
// The effect that brings the picture in: its own, or the one at the run's
// effect position (which advances for every picture alike).
int SlideEffect(int effectAtPosition, const SlideSettings& settings);

}  // namespace qv::playback
