/*
 * Works out the Slideshow Duration figure, from show-wide settings or with each picture's own
 * values, and the one view time that makes a pass of the show last as long as the play list.
 * TransitionsMs sums the transition times and is shared by the per-picture total and by the music
 * fit.
 */
#include "editor/core/slideshow_duration.h"

#include <cmath>

namespace qv::editor {

int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs, int pictureCount) {
    // Widened to 64 bits before adding and multiplying, so large counts and intervals cannot
    // overflow int32.
    const int64_t product = (int64_t{durationMs} + int64_t{viewIntervalMs}) * int64_t{pictureCount};
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(product) / 1000.0));
}

}  // namespace qv::editor

namespace qv::editor {
namespace {

int64_t TransitionsMs(int32_t durationMs, const std::vector<SlideSettings>& slides) {
    int64_t total = 0;
    // A picture with its own transition duration uses it, any other uses durationMs.
    for (const SlideSettings& s : slides) total += s.durationMs ? *s.durationMs : durationMs;
    return total;
}

}  // namespace

int64_t SlideshowDurationSeconds(int32_t durationMs, uint32_t viewIntervalMs,
                                 const std::vector<SlideSettings>& slides) {
    int64_t total = TransitionsMs(durationMs, slides);
    for (const SlideSettings& s : slides)
        total += s.viewTenths ? int64_t{*s.viewTenths} * 100 : int64_t{viewIntervalMs};
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(total) / 1000.0));
}

MusicFit FitViewTimeToMusic(int64_t playListMs, int32_t durationMs,
                            const std::vector<SlideSettings>& slides) {
    MusicFit fit;
    if (slides.empty()) {
        fit.message = "There are no pictures to fit to the music.";
        return fit;
    }
    if (playListMs <= 0) {
        fit.message = "The play list is empty: there is no music to fit the pictures to.";
        return fit;
    }
    const int64_t n = static_cast<int64_t>(slides.size());
    // What is left of the play list once the transitions are taken out; it may be zero or
    // negative.
    const int64_t viewMs = playListMs - TransitionsMs(durationMs, slides);
    // The nearest tenth: 100 ms per tenth and picture.
    const int64_t tenths = viewMs <= 0 ? 0 : (viewMs + 50 * n) / (100 * n);
    if (tenths < kMinSlideViewTenths) {
        const int64_t needMs = TransitionsMs(durationMs, slides) + n * kMinSlideViewTenths * 100;
        // The play list's length is cut down to whole seconds, the time needed is rounded up to
        // whole seconds.
        fit.message = "The play list is too short: it lasts " + std::to_string(playListMs / 1000) +
                      " s, but " + std::to_string(n) + " picture(s) with their transitions and " +
                      "the shortest view time (0.5 s) need " + std::to_string((needMs + 999) / 1000) +
                      " s. Nothing was changed.";
        return fit;
    }
    fit.fits = true;
    // A fit above the maximum is clamped to kMaxSlideViewTenths yet still reported as fitting.
    fit.viewTenths = static_cast<int32_t>(tenths > kMaxSlideViewTenths ? kMaxSlideViewTenths : tenths);
    return fit;
}

}  // namespace qv::editor
