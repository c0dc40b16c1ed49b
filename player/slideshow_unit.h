#pragma once
// The player's main window: it loads the package that the stub left in the
// player work folder into never-shown lists, plays it once (or endlessly
// with replay) through the shared run and song control, and cleans up when
// it closes.
//
// The time line holds the pictures' files; a picture is decoded when its
// slide comes (or, during the view time before it, ahead of time), so at
// most two decoded pictures are held however long the slideshow is. Toolkit-free: the SDL window
// and host are handed in, so tests drive the same form with a fake host and a recording window.

#include <memory>
#include <string>
#include <vector>

#include "common/file_services.h"
#include "common/preferences.h"
#include "platform/audio/output.h"
#include "platform/host/host.h"
#include "platform/imaging/picture.h"
#include "playback/picture_view.h"
#include "playback/slideshow_run.h"
#include "playback/song_control.h"
#include "playback/song_controls.h"
#include "player/picture_unpacking.h"
#include "player/player_window.h"
#include "quorvane_version.h"

namespace qv::player {

inline constexpr const char* kApplicationTitle = "Quorvane";
inline constexpr const char* kWindowCaption = "Quorvane v." QV_VERSION;
inline constexpr const char* kBannerText =
    "Slideshow created in Quorvane 2                   (press \"Esc\" to Exit)";
inline constexpr const char* kPackageName = "QVP.qve";

class TSlideshowForm final : private playback::RunWindow, private playback::SongControls {
  public:
    // `workFolder` is the player work folder (ends in "/"). Everything handed
    // in must outlive the form.
    TSlideshowForm(host::Host& host, PlayerWindow& window, playback::ViewPresenter& runViewScreen,
                   audio::Output& output, std::string workFolder);
    ~TSlideshowForm() override;
    TSlideshowForm(const TSlideshowForm&) = delete;
    TSlideshowForm& operator=(const TSlideshowForm&) = delete;

    // Window events.
    void FormCreate();
    void FormShow();
    // Loads the package on the first activation only: a later activation
    // (after a message box, say) must not load and start the show again.
    void FormActivate();
    // A character typed on the window; Esc ends the run and closes.
    void PictureView4KeyPress(char key);
    // The window closes: timers and music stop, the work folder is deleted.
    void FormCloseQuery();

    // Unpacks and loads everything, then starts the run. Throws on a
    // loading error (the run does not start).
    void LoadPackage();
    void StartRun();

    // What was loaded, for the window and for tests.
    playback::PictureView& RunView() { return runView_; }
    playback::SlideshowRun& Run() { return run_; }
    playback::SongControl& Songs() { return songControl_; }
    // While the pictures are still being unpacked the count is the
    // package's entry count as long as the entries so far are numbered 1, 2
    // ... in order; otherwise (or once every picture is out) the time line
    // is the one the unpacked files give.
    int PictureCount() const override;
    // Waits until every picture is out; the time line is final then.
    void WaitForPictures();
    // Decodes the picture unless it is the current or the prefetched one.
    std::shared_ptr<const imaging::Picture> PictureAt(int index) const override;
    // Decoded pictures held by the time line (at most two).
    int PicturesInMemory() const { return (current_.picture ? 1 : 0) + (next_.picture ? 1 : 0); }
    const std::vector<std::string>& PlayList() const { return songs_; }
    int SelectedSong() const override { return selected_; }
    const std::vector<std::string>& EffectList() const { return effects_; }
    const PlaybackPreferences& Preferences() const { return prefs_; }
    const SlideSettingsList& Slides() const { return slides_; }
    // True once loading has failed (the error has been reported).
    bool LoadFailed() const { return loadFailed_; }
    const std::string& WorkFolder() const { return workFolder_; }

  private:
    // RunWindow.
    int EffectEntryCount() const override { return static_cast<int>(effects_.size()); }
    std::string EffectEntry(int position) const override { return effects_.at(position); }
    int ViewTimeSeconds() const override { return prefs_.viewTime; }
    int DurationMs() const override { return prefs_.duration; }
    bool RandomEffectOn() const override { return prefs_.randomEffect; }
    bool ReplayOn() const override { return prefs_.replay; }
    SlideSettings SlideSettingsAt(int index) const override {
        return slides_.At(static_cast<size_t>(index));
    }
    std::optional<uint32_t> AutoMotionSeed() const override { return slides_.autoMotionSeed; }
    void EnterRunState() override { window_.EnterRunState(); }
    void LeaveRunState() override { window_.LeaveRunState(); }
    void CloseWindow() override { window_.Close(); }

    // SongControls: the play list and the Play button are never shown.
    int SongCount() const override { return static_cast<int>(songs_.size()); }
    std::string SongPath(int index) const override { return songs_.at(index); }
    void SelectSong(int index) override { selected_ = index; }
    bool PlayDown() const override { return playDown_; }
    void SetPlayDown(bool down) override { playDown_ = down; }
    void SetPlayCaption(const std::string& text) override { playCaption_ = text; }
    void SetSongButtonsEnabled(bool) override {}
    void SetSongLengthLabel(const std::string&) override {}
    void SetSongNameLabel(const std::string&) override {}
    void SetProgressVisible(bool) override {}
    void SetProgress(uint32_t, uint32_t) override {}
    int VolumePosition() const override { return prefs_.volume; }

    void Status(const std::string& text);
    void Progress(int position);
    void ApplyPreferences(const PlaybackPreferences& prefs);
    // While a slide is viewed, decodes the one that follows it.
    void PrefetchNextSlide();
    // Starts unpacking the pictures; returns the time line once the show can
    // start (see the comment in the source).
    std::vector<std::string> UnpackPictures();

    struct DecodedSlide {
        int index = -1;
        std::shared_ptr<const imaging::Picture> picture;
    };

    host::Host& host_;
    PlayerWindow& window_;
    std::string workFolder_;
    HeldFolder heldFolder_;
    playback::PictureView runView_;
    playback::SongControl songControl_;
    playback::SlideshowRun run_;

    std::unique_ptr<host::Timer> prefetchTimer_;
    // The pictures still being unpacked while the show runs (none once
    // every one is out or the window has closed).
    mutable std::unique_ptr<PictureUnpacking> unpacking_;

    // Makes sure the time line holds slide `slide` (counted from 1) as the
    // unpacked files will give it, waiting for that entry when needed.
    void SettleTimeLine(int slide) const;

    mutable std::vector<std::string> pictures_;  // the time line: picture files in order
    mutable DecodedSlide current_, next_;
    std::vector<std::string> songs_;
    int selected_ = -1;
    bool playDown_ = false;
    std::string playCaption_ = "Play";
    std::vector<std::string> effects_;
    PlaybackPreferences prefs_;
    SlideSettingsList slides_;
    bool activated_ = false;
    bool loadFailed_ = false;
};

// The background colour of a preference value: red in the low byte, then
// green, then blue.
gdi::Color ColourOfValue(int32_t value);

}  // namespace qv::player
