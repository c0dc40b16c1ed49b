/*
 * Drives SlideshowRun on a fake host clock, with recording implementations of the screen, the run
 * window and the song controls. It checks the run's timing, effect order, Esc handling, music and
 * what reaches the screen. Rig wires one such set together, and UntilNextSlide advances fake time
 * until the slide number changes or the run stops. The last test records every presented frame to
 * show that a new picture never appears before its transition's first step.
 */
#include "playback/slideshow_run.h"

#include <gtest/gtest.h>

#include "platform/audio/output.h"
#include "platform/host/fake_host.h"
#include "tests/audio/song_fixtures.h"

using namespace qv;
using namespace qv::playback;

namespace {

// Remembers the centre pixel of the last frame, so a test can tell which picture is showing.
struct Screen : ViewPresenter {
    int frames = 0;
    gdi::Color last{};
    void Present(const gdi::Bitmap& b) override {
        ++frames;
        last = b.Pixel(b.Width() / 2, b.Height() / 2);
    }
};

struct Window : RunWindow {
    std::vector<std::shared_ptr<const imaging::Picture>> pictures;
    std::vector<std::string> effects{"1. Cross Fade"};
    int viewTime = 2, duration = 1000;
    bool random = false, replay = false;
    // These count the EnterRunState, LeaveRunState and CloseWindow calls; previews follows the
    // last SetPreviewTimersEnabled.
    int enters = 0, leaves = 0, closes = 0;
    bool previews = true;

    int PictureCount() const override { return static_cast<int>(pictures.size()); }
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        return pictures.at(i);
    }
    int EffectEntryCount() const override { return static_cast<int>(effects.size()); }
    std::string EffectEntry(int p) const override { return effects.at(p); }
    int ViewTimeSeconds() const override { return viewTime; }
    int DurationMs() const override { return duration; }
    bool RandomEffectOn() const override { return random; }
    bool ReplayOn() const override { return replay; }
    void EnterRunState() override { ++enters; }
    void LeaveRunState() override { ++leaves; }
    void SetPreviewTimersEnabled(bool on) override { previews = on; }
    void CloseWindow() override { ++closes; }
    SlideSettingsList slides;
    SlideSettings SlideSettingsAt(int i) const override { return slides.At(static_cast<size_t>(i)); }

    // Appends 8x8 pictures filled with 10, 20, 30, ... as the first colour argument, so each slide
    // has its own centre colour; the first reads back as gdi::Color{0, 0, 10}.
    void AddPictures(int n) {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_shared<imaging::Picture>(8, 8);
            p->Fill(static_cast<uint8_t>(10 * (i + 1)), 0, 0);
            pictures.push_back(p);
        }
    }
};

// These song controls only record the selection and the play button's state in down; the label and
// progress setters do nothing.
struct Songs : SongControls {
    std::vector<std::string> songs;
    int selected = -1;
    bool down = false;
    bool replay = false;
    int SongCount() const override { return static_cast<int>(songs.size()); }
    std::string SongPath(int i) const override { return songs.at(i); }
    int SelectedSong() const override { return selected; }
    void SelectSong(int i) override { selected = i; }
    bool PlayDown() const override { return down; }
    void SetPlayDown(bool d) override { down = d; }
    void SetPlayCaption(const std::string&) override {}
    void SetSongButtonsEnabled(bool) override {}
    void SetSongLengthLabel(const std::string&) override {}
    void SetSongNameLabel(const std::string&) override {}
    void SetProgressVisible(bool) override {}
    void SetProgress(uint32_t, uint32_t) override {}
    bool ReplayOn() const override { return replay; }
    int VolumePosition() const override { return 20; }
};

struct Rig {
    // Members are built in declaration order, so host, view, window and songControl exist before
    // run is handed references to them; run must stay last.
    explicit Rig(RunOptions options = {}) : run(window, view, &songControl, host, options) {
        view.SetClientSize(16, 16);
    }
    host::FakeHost host;
    Screen screen;
    PictureView view{host, screen, imaging::Filter::kNearest};
    Window window;
    Songs songs;
    // The silent output is clocked by the fake host's tick count, so song positions advance only
    // with host time; it must come before songControl, which is given *output.
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([this] { return host.TickCount(); });
    SongControl songControl{songs, host, *output};
    SlideshowRun run;

    // Milliseconds until the slide number changes or the run ends.
    uint64_t UntilNextSlide() {
        const int slide = run.SlideNumber();
        // Returns what RunUntil reports for the fake time spent, giving up after 100000.
        return host.RunUntil([&] { return run.SlideNumber() != slide || !run.Running(); }, 100000);
    }
};

}  // namespace

TEST(SlideshowRun, OnePictureWithoutReplayComesInStaysAndReturnsToEditing) {
    Rig r;
    r.window.AddPictures(1);
    r.run.StartRun();
    EXPECT_TRUE(r.run.Running());
    EXPECT_EQ(r.window.enters, 1);
    EXPECT_FALSE(r.window.previews);
    EXPECT_TRUE(r.view.EffectRunning());
    // The view time counts from the end of the transition (10 ms watch).
    uint64_t ms = r.UntilNextSlide();
    EXPECT_FALSE(r.run.Running());
    // 3000 is the 1000 ms cross fade plus the 2000 ms view time; the 11 ms above it allow for the
    // watch.
    EXPECT_GE(ms, 3000u);
    EXPECT_LE(ms, 3011u);
    EXPECT_EQ(r.window.leaves, 1);
    EXPECT_TRUE(r.window.previews);
    EXPECT_EQ(r.view.Picture(), nullptr);  // cleared to the background
    EXPECT_EQ(r.window.closes, 0);
}

TEST(SlideshowRun, ReplayRepeatsUntilEscWhichEndsEvenDuringATransition) {
    Rig r;
    r.window.AddPictures(1);
    r.window.replay = true;
    r.run.StartRun();
    for (int i = 0; i < 4; ++i) {
        // The same picture comes in again with a new transition.
        r.host.RunUntil([&] { return !r.view.EffectRunning(); }, 100000);
        // From the end of one transition to the start of the next takes at least the 2000 ms view
        // time.
        EXPECT_GE(r.host.RunUntil([&] { return r.view.EffectRunning(); }, 100000), 2000u);
        ASSERT_TRUE(r.run.Running());
        EXPECT_EQ(r.run.SlideNumber(), 1);
    }
    r.host.Advance(100);
    ASSERT_TRUE(r.view.EffectRunning());
    // Only Esc (27) ends the run; another key leaves it going. Esc also stops a transition in
    // progress and turns the preview timers back on.
    r.run.RunViewKeyPress('x');
    EXPECT_TRUE(r.run.Running());
    r.run.RunViewKeyPress(27);
    EXPECT_FALSE(r.run.Running());
    EXPECT_FALSE(r.view.EffectRunning());
    EXPECT_TRUE(r.window.previews);
    EXPECT_EQ(r.window.leaves, 1);
}

TEST(SlideshowRun, SequentialAndRandomEffectPositions) {
    Rig r;
    r.window.AddPictures(5);
    r.window.effects = {"5. Wipe Left to Right", "7. Wipe Right to Left", "9. Wipe Top to Bottom"};
    r.run.StartRun();
    std::vector<int> used{r.run.CurrentEffect()};
    for (int i = 0; i < 4; ++i) {
        r.UntilNextSlide();
        used.push_back(r.run.CurrentEffect());
    }
    // The sequence starts at the second entry and wraps around the three.
    EXPECT_EQ(used, (std::vector<int>{7, 9, 5, 7, 9}));  // B, C, A, B, C

    Rig one;
    one.window.AddPictures(4);
    one.window.effects = {"33. Expand from Top"};
    // With random effects on and a single entry, every slide can only get 33.
    one.window.random = true;
    one.run.StartRun();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(one.run.CurrentEffect(), 33);
        one.UntilNextSlide();
    }
}

TEST(SlideshowRun, APicturesOwnEffectDurationAndViewTimeLeaveTheOthersTheirSequence) {
    Rig r;
    r.window.AddPictures(4);
    r.window.effects = {"5. Wipe Left to Right", "7. Wipe Right to Left", "9. Wipe Top to Bottom"};
    r.window.slides.Set(1, ParseSlideSettings("effect=33 duration=250 view=0.5"));
    r.window.slides.Set(2, ParseSlideSettings("view=4.2"));
    r.run.StartRun();
    std::vector<int> used{r.run.CurrentEffect()};
    std::vector<uint64_t> gaps;
    for (int i = 0; i < 3; ++i) {
        gaps.push_back(r.UntilNextSlide());
        used.push_back(r.run.CurrentEffect());
    }
    // Picture 2 takes its own effect; the position still moved past 9.
    EXPECT_EQ(used, (std::vector<int>{7, 33, 5, 7}));
    // Each gap is the transition of the slide shown plus its view time (and
    // at most one 10 ms watch).
    const uint64_t expected[] = {1000 + 2000, 250 + 500, 1000 + 4200};
    // Each gap may exceed its expected sum by 11 ms: 1000 + 2000, then slide 2's own 250 + 500,
    // then 1000 + 4200.
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], expected[i]) << i;
        EXPECT_LE(gaps[i], expected[i] + 11) << i;
    }
}

TEST(SlideshowRun, BrokenEffectEntriesShowTheSlideWithoutATransition) {
    // No entries at all, and entries whose number cannot be read, both leave effect 0.
    for (auto effects :
         {std::vector<std::string>{}, std::vector<std::string>{"x. nonsense", "also bad"}}) {
        Rig r;
        r.window.AddPictures(2);
        r.window.effects = effects;
        r.run.StartRun();
        EXPECT_EQ(r.run.CurrentEffect(), 0);
        EXPECT_FALSE(r.view.EffectRunning());
        EXPECT_EQ(r.screen.last, (gdi::Color{0, 0, 10}));  // the first picture at once
        // Without a transition the gap is the 2000 ms view time plus the watch.
        EXPECT_LE(r.UntilNextSlide(), 2011u);
        EXPECT_EQ(r.run.SlideNumber(), 2);
    }
}

TEST(SlideshowRun, AnEmptyTimeLineRunsNothingAndPicturesAddedDuringARunTakePart) {
    Rig r;
    // With no pictures, StartRun returns without entering the run state.
    r.run.StartRun();
    EXPECT_FALSE(r.run.Running());
    EXPECT_EQ(r.window.enters, 0);
    r.window.AddPictures(1);
    r.run.StartRun();
    r.window.AddPictures(1);  // dropped while the first slide shows
    r.UntilNextSlide();
    // The picture added after the start becomes the second slide, so the run goes on instead of
    // ending after one.
    EXPECT_TRUE(r.run.Running());
    EXPECT_EQ(r.run.SlideNumber(), 2);
}

TEST(SlideshowRun, MusicRestartsTheSelectedSongAndAnEmptyPlayListStartsNone) {
    test::SongFolder folder;
    Rig r;
    r.window.AddPictures(1);
    r.songs.songs = {folder.WriteWav("a.wav", test::WaveLayout{8000, 1, 16, false, 8000 * 20})};
    r.songs.selected = 0;
    r.songs.down = true;
    r.songControl.PlaySelectedSong();
    r.host.Advance(1500);
    // The song has played about 1500 ms of fake time before the run starts.
    ASSERT_GE(r.songControl.MediaPlayer().Position(), 1400u);
    r.run.StartRun();
    EXPECT_TRUE(r.songs.down);
    EXPECT_LT(r.songControl.MediaPlayer().Position(), 50u);  // from its beginning
    r.run.RunViewKeyPress(27);
    EXPECT_FALSE(r.songs.down);  // Esc stops the music

    Rig quiet;
    quiet.window.AddPictures(1);
    quiet.run.StartRun();
    EXPECT_FALSE(quiet.songs.down);
}

TEST(SlideshowRun, ThePlayerStartsMusicFirstAndClosesAtTheEnd) {
    test::SongFolder folder;
    // With both run options on, music starts with the run even though the play button was up, and
    // the window closes when the last slide ends.
    Rig r(RunOptions{true, true});
    r.window.AddPictures(2);
    r.songs.songs = {folder.WriteWav("a.wav", test::WaveLayout{8000, 1, 16, false, 8000 * 60})};
    r.songs.selected = 0;
    r.run.StartRun();
    EXPECT_TRUE(r.songs.down);
    r.UntilNextSlide();
    r.UntilNextSlide();
    // With two pictures, the first wait moves to slide 2 and the second ends the run.
    EXPECT_FALSE(r.run.Running());
    EXPECT_FALSE(r.songs.down);
    EXPECT_EQ(r.window.closes, 1);
}

namespace {

// Keeps every presented frame and the frame count at which each slide's
// picture was put in.
struct FrameRecorder : ViewPresenter {
    std::vector<std::vector<uint8_t>> frames;
    void Present(const gdi::Bitmap& b) override {
        frames.emplace_back(b.Data(), b.Data() + b.SizeBytes());
    }
};

struct RecordingWindow : Window {
    const FrameRecorder* screen = nullptr;
    mutable std::vector<size_t> putIn;  // frames presented before each slide came
    // Records how many frames had been presented when the run fetched picture i, so the frame at
    // that index is the first one drawn after it.
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        putIn.push_back(screen->frames.size());
        return Window::PictureAt(i);
    }
};

}  // namespace

TEST(SlideshowRun, TheNextPictureNeverShowsBeforeItsTransitionBegins) {
    host::FakeHost host;
    host.frameIntervalMs = 16;  // a tick per display refresh
    FrameRecorder screen;
    PictureView view{host, screen, imaging::Filter::kNearest};
    view.SetClientSize(16, 16);
    RecordingWindow window;
    window.screen = &screen;
    window.AddPictures(5);
    window.effects = {"1. Cross Fade", "5. Wipe Left to Right", "61. Unroll from Left",
                      "115. Expanding Circles", "186. Page Flip"};
    SlideshowRun run(window, view, nullptr, host);

    // The plain appearance of each slide, and the empty view before the first.
    FrameRecorder plainScreen;
    PictureView plain{host, plainScreen, imaging::Filter::kNearest};
    plain.SetClientSize(16, 16);
    // appearance[0] is the empty view, and appearance[k + 1] is picture k shown plainly, rendered
    // by a second view with the same size and filter.
    std::vector<std::vector<uint8_t>> appearance{{}};
    plain.Refresh();
    appearance[0] = plainScreen.frames.back();
    for (const auto& p : window.pictures) {
        plain.SetPicture(p);
        plain.Refresh();
        appearance.push_back(plainScreen.frames.back());
    }

    run.StartRun();
    host.RunUntil([&] { return !run.Running(); }, 100000);
    // Each of the five slides fetches its picture exactly once.
    ASSERT_EQ(window.putIn.size(), 5u);
    for (size_t k = 0; k < window.putIn.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(window.putIn[k], screen.frames.size());
        const std::vector<uint8_t>& first = screen.frames[window.putIn[k]];
        // The transition's first step is the previous appearance.
        EXPECT_EQ(first, appearance[k]);
        // The incoming picture must not already be fully shown.
        EXPECT_NE(first, appearance[k + 1]);
    }
}
