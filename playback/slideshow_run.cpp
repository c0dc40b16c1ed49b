/*
 * Drives a live run. Each slide is captured, replaced, refreshed, given its motion and brought in
 * by an effect. A view-time timer is held off by a 10 ms poll while a transition runs, and a
 * frame-rate timer repaints moving pictures between transitions. The effect position advances
 * cyclically, or with Random Effect on jumps to a clock-seeded random entry and advances from
 * there. After the last picture the run ends, unless replay wraps to the first.
 */
#include "playback/slideshow_run.h"

#include "common/text_members.h"
#include "playback/motion.h"
#include "playback/slide_rules.h"
#include "transitions/registry.h"

namespace qv::playback {

SlideshowRun::SlideshowRun(RunWindow& window, PictureView& runView, SongControl* songs,
                           host::Host& host, RunOptions options, RandomGenerator& random)
    : window_(window),
      view_(runView),
      songs_(songs),
      options_(options),
      random_(random),
      timer6_(host.CreateTimer()),
      timer7_(host.CreateTimer()),
      host_(host),
      motionTimer_(host.CreateFrameTimer()) {
    motionTimer_->SetInterval(host.FrameIntervalMs());
    // Repaints only a moving picture, and not during a transition, whose frames already paint the
    // view.
    motionTimer_->OnTimer = [this] {
        if (view_.Moving() && !view_.EffectRunning()) view_.Refresh();
    };
    // The 2000 ms is only a starting value: each slide's view time replaces it.
    timer6_->SetInterval(2000);
    timer6_->OnTimer = [this] { Timer6Timer(); };
    timer7_->SetInterval(10);
    timer7_->OnTimer = [this] { Timer7Timer(); };
}

// The timers' callbacks capture this, so they are stopped here first.
SlideshowRun::~SlideshowRun() {
    timer6_->SetEnabled(false);
    timer7_->SetEnabled(false);
    motionTimer_->SetEnabled(false);
}

void SlideshowRun::ResetCounters() {
    slideNumber_ = 1;
    effectPosition_ = 0;
}

void SlideshowRun::StopMusicIfPlaying() {
    if (songs_ && songs_->Playing()) songs_->StopSong();
}

void SlideshowRun::StartRun() {
    if (window_.PictureCount() == 0) return;
    window_.EnterRunState();
    // Starting from 0, the first ShowNextSlide shows picture 1 and moves the effect position to 1,
    // or back to 0 when there is a single entry.
    slideNumber_ = 0;
    effectPosition_ = 0;
    window_.SetPreviewTimersEnabled(false);
    timer7_->SetEnabled(true);
    if (options_.musicFirst && songs_) songs_->StartMusic();
    ShowNextSlide(true);
    // Without musicFirst, music starts after the first slide, and only if the run did not already
    // end.
    if (!options_.musicFirst && songs_ && Running()) songs_->StartMusic();
}

int SlideshowRun::EffectAtPosition() const {
    // An empty list or an entry without a readable number (only an edited
    // package gives either) brings the slide in without a transition.
    if (effectPosition_ < 0 || effectPosition_ >= window_.EffectEntryCount()) return fx::ttNone;
    auto number = EffectNumberOfLine(window_.EffectEntry(effectPosition_));
    // Numbers outside the registry bring the slide in without a transition.
    if (!number || *number < 0 || *number > fx::kEffectCount) return fx::ttNone;
    return *number;
}

void SlideshowRun::ShowNextSlide(bool advance) {
    timer6_->SetEnabled(false);
    if (advance) {
        const int n = window_.EffectEntryCount();
        // The wrap below still moves one past the random pick. Example: with 5 entries, a pick of
        // 4 gives 0.
        if (window_.RandomEffectOn()) {
            random_.SeedFromClock();
            effectPosition_ = random_.Below(n);
        }
        effectPosition_ = effectPosition_ == n - 1 ? 0 : effectPosition_ + 1;
    }
    ++slideNumber_;
    // Past the last picture the run ends, or wraps to picture 1 with replay.
    if (slideNumber_ > window_.PictureCount()) {
        if (!window_.ReplayOn()) {
            StopMusicIfPlaying();
            EndRun();
            return;
        }
        slideNumber_ = 1;
    }
    // The order matters: capture the old appearance, put the new picture in, Refresh (held until
    // RunEffect), set the motion, then run the effect.
    view_.CapturePrevious();
    view_.SetPicture(window_.PictureAt(slideNumber_ - 1));
    view_.Refresh();
    const SlideSettings settings = window_.SlideSettingsAt(slideNumber_ - 1);
    timer6_->SetInterval(
        static_cast<uint32_t>(SlideViewMs(window_.ViewTimeSeconds(), settings)));
    currentEffect_ = SlideEffect(EffectAtPosition(), settings);
    // With no effect, the motion's span has no incoming transition time.
    StartMotion(settings, currentEffect_ == fx::ttNone ? 0 : SlideDurationMs(window_.DurationMs(), settings));
    view_.RunEffect(currentEffect_, SlideDurationMs(window_.DurationMs(), settings));
}

void SlideshowRun::StartMotion(const SlideSettings& settings, int32_t durationMs) {
    const int index = slideNumber_ - 1;
    const std::shared_ptr<const imaging::Picture>& picture = view_.Picture();
    SlideSettingsList slides;
    slides.autoMotionSeed = window_.AutoMotionSeed();
    slides.Set(static_cast<size_t>(index), settings);
    std::optional<SlideMotion> motion;
    if (picture && !picture->Empty() && view_.ClientWidth() > 0 && view_.ClientHeight() > 0)
        motion = MotionOfSlide(slides, index, picture->Width(), picture->Height(),
                               view_.ClientWidth(), view_.ClientHeight());
    // Visible through its transition, its view time and the next picture's
    // transition (none after the last picture of a run without replay).
    const bool next = slideNumber_ < window_.PictureCount() || window_.ReplayOn();
    // After the last picture the next one is the first, which replay shows.
    const SlideSettings nextSettings =
        window_.SlideSettingsAt(slideNumber_ < window_.PictureCount() ? slideNumber_ : 0);
    // Example: duration 1500, view 5000 and a next duration of 1000 give a span of 7500 ms.
    const double span = durationMs + SlideViewMs(window_.ViewTimeSeconds(), settings) +
                        (next ? SlideDurationMs(window_.DurationMs(), nextSettings) : 0);
    view_.SetMotion(motion, host_.TickCount(), span);
    motionTimer_->SetEnabled(motion.has_value());
}

void SlideshowRun::Timer7Timer() {
    // Every 10 ms the view-time timer is held off for as long as a transition runs.
    timer6_->SetEnabled(!view_.EffectRunning());
}

void SlideshowRun::EndRun() {
    timer6_->SetEnabled(false);
    timer7_->SetEnabled(false);
    motionTimer_->SetEnabled(false);
    // Clearing the picture also ends any running transition before the empty view is painted.
    view_.ClearPicture();
    view_.Refresh();
    window_.SetPreviewTimersEnabled(true);
    window_.LeaveRunState();
    if (options_.closeAtEnd) window_.CloseWindow();
}

void SlideshowRun::RunViewKeyPress(char key) {
    if (key != 27 || !Running()) return;
    StopMusicIfPlaying();
    EndRun();
}

// Unlike EndRun, only the timers and music stop; the view and the window's state stay as they are.
void SlideshowRun::StopForClose() {
    timer7_->SetEnabled(false);
    motionTimer_->SetEnabled(false);
    timer6_->SetEnabled(false);
    StopMusicIfPlaying();
}

}  // namespace qv::playback
