#pragma once
// The run's sequence rendered at a fixed frame rate, for video export: the
// same pictures, effects, timing and fitting as a run in the run view, but
// with a clock of its own that moves one frame at a time.
//
// Timing, in milliseconds: slide i starts at S(i) = the sum of the slides
// before it; it comes in with its transition (duration D, none for effect 0)
// from the appearance before it (the background for the first slide), then
// stays for the view time. The show ends after the last slide's view time
// (one pass: Replay does not apply). Frame k is at k / fps; the first frame
// at or after S(i) is the transition's frame 0, and its frame j shows the
// engine's image at elapsed time floor(j * 1000 / fps), with the step the
// engine's clock gives it: floor(elapsed / D * 1024).
//
// A picture with motion moves over the whole time it is visible: from the
// start of its transition to the end of the next picture's transition. Its
// frames, and the transitions it takes part in, are drawn from the picture
// as it is at each frame's time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/preferences.h"
#include "common/slide_settings.h"
#include "platform/gdi/bitmap.h"
#include "platform/imaging/picture.h"

namespace qv::playback {

// What an exported show is made of. `pictureAt` is the one way to the
// pictures: it is called from the rendering thread, once per slide, in order.
struct ShowContent {
    int pictureCount = 0;
    std::function<std::shared_ptr<const imaging::Picture>(int index)> pictureAt;
    std::vector<std::string> effectLines;
    PlaybackPreferences preferences;
    std::vector<std::string> songs;
    SlideSettingsList slides{};
};

struct PlannedSlide {
    int effect = 0;            // the effect number it comes in with, 0 for none
    int64_t startMs = 0;       // S(i)
    int64_t transitionMs = 0;  // 0 without a transition
    int64_t viewMs = 0;
};

// The slides with the effects the run would choose for them: sequential
// positions as the run takes them, or with Random Effect on, positions drawn
// from a generator seeded once with `seed`. A picture's own effect, view
// time and duration take the place of the show's.
std::vector<PlannedSlide> PlanShow(const ShowContent& content, uint32_t seed);
int64_t ShowLengthMs(const std::vector<PlannedSlide>& plan);
// The first frame at or after `ms`: ceil(ms * fps / 1000).
int64_t FrameAtOrAfter(int64_t ms, int fps);

class FixedRateShow {
  public:
    FixedRateShow(const ShowContent& content, int width, int height, int fps, uint32_t seed = 1);
    ~FixedRateShow();
    FixedRateShow(const FixedRateShow&) = delete;
    FixedRateShow& operator=(const FixedRateShow&) = delete;

    int64_t FrameCount() const { return frameCount_; }
    int64_t LengthMs() const { return lengthMs_; }
    const std::vector<PlannedSlide>& Plan() const { return plan_; }

    // The next frame, nullptr after the last. Frames of a still view are the
    // same object again, so a caller can tell a repeated frame by its address.
    std::shared_ptr<const gdi::Bitmap> NextFrame();

  private:
    class Renderer;
    void EnterSlide(int index);

    double FrameMs(int64_t k) const;
    // From the start of the slide's transition to the end of the next one's.
    int64_t VisibleMs(int index) const;

    const ShowContent& content_;
    int fps_;
    int width_, height_;
    std::vector<PlannedSlide> plan_;
    int64_t lengthMs_ = 0;
    int64_t frameCount_ = 0;
    int64_t next_ = 0;
    int slide_ = -1;
    int64_t transitionFrame0_ = 0;
    bool inTransition_ = false;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace qv::playback
