#pragma once
// The "Slideshow Duration (sec):" figure.
#include <cstdint>

namespace qv::editor {

// Seconds a run of the time line takes: (transition ms + view interval ms)
// × pictures / 1000, to the nearest whole number with halves to even.
int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs, int pictureCount);

}  // namespace qv::editor

#include <string>
#include <vector>

#include "common/slide_settings.h"

namespace qv::editor {

// The same with each picture's own view time and transition duration in
// place of the show's where it has them (one entry per picture).
int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs,
                                 const std::vector<SlideSettings>& slides);

// Fit to Music: the one view time, in tenths of a second, that every
// picture gets so that one pass of the show (each picture's transition and
// view time) lasts as long as the play list; at most 100 s.
struct MusicFit {
    bool fits = false;
    int32_t viewTenths = 0;
    std::string message;  // why it does not fit
};
MusicFit FitViewTimeToMusic(int64_t playListMs, int32_t durationMs,
                            const std::vector<SlideSettings>& slides);

}  // namespace qv::editor
