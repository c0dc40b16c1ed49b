#pragma once
// A slideshow run: every time-line picture in order, each brought in by a
// transition from the slideshow effect list and shown for the view time,
// with the play list's music alongside. The editor and the player share it;
// their differences are options.
//
// Within a run each slide has two phases: its transition (the view timer
// Timer6 kept off by the 10 ms watch Timer7) and its viewing (Timer6
// counting). Because a disabled timer starts a fresh interval when enabled,
// the view time counts from the end of the transition.

#include <memory>
#include <string>

#include "common/slide_settings.h"
#include "platform/host/host.h"
#include "platform/imaging/picture.h"
#include "playback/picture_view.h"
#include "playback/song_control.h"
#include "transitions/random.h"

namespace qv::playback {

// The window around a run: what it reads and what it changes.
class RunWindow {
  public:
    virtual ~RunWindow() = default;

    virtual int PictureCount() const = 0;
    // The time-line picture at index (0-based), shared read-only.
    virtual std::shared_ptr<const imaging::Picture> PictureAt(int index) const = 0;
    virtual int EffectEntryCount() const = 0;
    virtual std::string EffectEntry(int position) const = 0;
    virtual int ViewTimeSeconds() const = 0;
    virtual int DurationMs() const = 0;
    virtual bool RandomEffectOn() const = 0;
    virtual bool ReplayOn() const = 0;
    // The picture's own settings (0-based index); none unless given.
    virtual SlideSettings SlideSettingsAt(int /*index*/) const { return {}; }
    // Automatic motion's seed when it is on.
    virtual std::optional<uint32_t> AutoMotionSeed() const { return std::nullopt; }

    // Saves the bounds, hides the editing panel, maximises the borderless
    // window and gives the run view the keyboard focus (and hides the mouse
    // pointer over it).
    virtual void EnterRunState() = 0;
    // The reverse, restoring the saved bounds.
    virtual void LeaveRunState() = 0;
    // The editor's effect previews; the player has none.
    virtual void SetPreviewTimersEnabled(bool) {}
    // The player closes its window at the end of the show and on Esc.
    virtual void CloseWindow() {}
};

struct RunOptions {
    bool musicFirst = false;  // the player starts the music before the first slide
    bool closeAtEnd = false;  // the player closes when the run ends
};

class SlideshowRun {
  public:
    // All references must outlive the run. `songs` may be null (no music).
    SlideshowRun(RunWindow& window, PictureView& runView, SongControl* songs, host::Host& host,
                 RunOptions options = {}, RandomGenerator& random = ProgramRandom());
    ~SlideshowRun();
    SlideshowRun(const SlideshowRun&) = delete;
    SlideshowRun& operator=(const SlideshowRun&) = delete;

    void StartRun();
    void ShowNextSlide(bool advance);
    void EndRun();
    void Timer6Timer() { ShowNextSlide(true); }
    void Timer7Timer();
    // A character key on the run view: Esc (27) ends the run.
    void RunViewKeyPress(char key);
    // The window closes: timers off, music stopped.
    void StopForClose();

    bool Running() const { return timer7_->Enabled(); }
    int SlideNumber() const { return slideNumber_; }
    int RunEffectPosition() const { return effectPosition_; }
    // The effect number the current slide came in with (0: none).
    int CurrentEffect() const { return currentEffect_; }
    const host::Timer& ViewTimer() const { return *timer6_; }
    // Project load and clear reset the counters.
    void ResetCounters();

  private:
    void StopMusicIfPlaying();
    int EffectAtPosition() const;
    // Gives the slide's picture its motion over the time it is visible.
    void StartMotion(const SlideSettings& settings, int32_t durationMs);

    RunWindow& window_;
    PictureView& view_;
    SongControl* songs_;
    RunOptions options_;
    RandomGenerator& random_;
    std::unique_ptr<host::Timer> timer6_;
    std::unique_ptr<host::Timer> timer7_;
    host::Host& host_;
    // Repaints a moving picture at the display's rate between transitions.
    std::unique_ptr<host::Timer> motionTimer_;
    int slideNumber_ = 1;
    int effectPosition_ = 0;
    int currentEffect_ = 0;
};

}  // namespace qv::playback
