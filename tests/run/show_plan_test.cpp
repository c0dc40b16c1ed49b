/*
 * Checks a show's timing and frames two ways. PlanShow and ShowLengthMs lay out when each slide
 * starts, how long its transition and view last, and which effect it takes. FixedRateShow renders
 * frames at a fixed rate, and those frames must match what SlideshowRun paints through PictureView
 * at the same moment on a fake host clock.
 */
#include <gtest/gtest.h>

#include "playback/fixed_rate_show.h"

using namespace qv;
using namespace qv::playback;

TEST(ShowPlan, PicturesOwnSettingsTimeTheFixedRateShowAsTheRunDoes) {
    ShowContent content;
    content.pictureCount = 4;
    content.effectLines = {"5. Wipe Left to Right", "7. Wipe Right to Left", "9. Wipe Top to Bottom"};
    content.preferences.viewTime = 2;
    content.preferences.duration = 1000;
    content.slides.Set(1, ParseSlideSettings("effect=33 duration=250 view=0.5"));
    content.slides.Set(2, ParseSlideSettings("view=4.2"));
    const std::vector<PlannedSlide> plan = PlanShow(content, 1);
    ASSERT_EQ(plan.size(), 4u);
    // Slide 0 takes 7, the second entry. Slide 1 uses its own 33, yet the sequence still steps
    // past 9, so slides 2 and 3 take 5 and 7.
    const int effects[] = {7, 33, 5, 7};
    // Each start is the previous start plus that slide's transition and view: 0 + 1000 + 2000 =
    // 3000, 3000 + 250 + 500 = 3750, 3750 + 1000 + 4200 = 8950.
    const int64_t starts[] = {0, 3000, 3750, 8950};
    const int64_t transitions[] = {1000, 250, 1000, 1000};
    const int64_t views[] = {2000, 500, 4200, 2000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plan[i].effect, effects[i]) << i;
        EXPECT_EQ(plan[i].startMs, starts[i]) << i;
        EXPECT_EQ(plan[i].transitionMs, transitions[i]) << i;
        EXPECT_EQ(plan[i].viewMs, views[i]) << i;
    }
    // The last slide ends at 8950 + 1000 + 2000 = 11950.
    EXPECT_EQ(ShowLengthMs(plan), 11950);
}

#include "platform/host/fake_host.h"
#include "playback/slideshow_run.h"

namespace {

// Counts the frames handed to the screen without drawing them.
struct NoScreen : ViewPresenter {
    int frames = 0;
    void Present(const gdi::Bitmap&) override { ++frames; }
};

// A run window over one show's content.
struct ShowWindow : RunWindow {
    const ShowContent& show;
    explicit ShowWindow(const ShowContent& s) : show(s) {}
    int PictureCount() const override { return show.pictureCount; }
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override { return show.pictureAt(i); }
    int EffectEntryCount() const override { return static_cast<int>(show.effectLines.size()); }
    std::string EffectEntry(int p) const override { return show.effectLines.at(static_cast<size_t>(p)); }
    int ViewTimeSeconds() const override { return show.preferences.viewTime; }
    int DurationMs() const override { return show.preferences.duration; }
    bool RandomEffectOn() const override { return false; }
    bool ReplayOn() const override { return false; }
    SlideSettings SlideSettingsAt(int i) const override { return show.slides.At(static_cast<size_t>(i)); }
    std::optional<uint32_t> AutoMotionSeed() const override { return show.slides.autoMotionSeed; }
    void EnterRunState() override {}
    void LeaveRunState() override {}
};

// Makes a picture with a pattern in all three bytes of each pixel, shifted by seed so the two
// pictures differ; the uint8_t casts wrap the values.
std::shared_ptr<const imaging::Picture> Gradient(int w, int h, int seed) {
    auto p = std::make_shared<imaging::Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p->Row(y) + 3 * x;
            px[0] = static_cast<uint8_t>(x * 3 + seed);
            px[1] = static_cast<uint8_t>(y * 5);
            px[2] = static_cast<uint8_t>((x ^ y) + seed);
        }
    return p;
}

}  // namespace

// The run view and the video export draw a moving picture, and a transition
// between moving pictures, alike at the same moment of the show.
TEST(ShowPlan, TheRunShowsTheFramesTheVideoExportRenders) {
    const auto a = Gradient(90, 60, 0), b = Gradient(70, 80, 99);
    ShowContent content;
    content.pictureCount = 2;
    content.pictureAt = [&](int i) { return i == 0 ? a : b; };
    content.effectLines = {"5. Wipe Left to Right"};
    content.preferences.viewTime = 2;
    // The same seed and slide settings feed both the run and FixedRateShow, so the moving picture
    // comes out the same on both sides.
    content.slides.autoMotionSeed = 11;
    content.slides.Set(0, ParseSlideSettings("motion=0,0,0.5,0.5>0.4,0.3,0.6,0.7 ease=smooth"));

    host::FakeHost host;
    NoScreen screen;
    PictureView view(host, screen);
    view.SetClientSize(64, 36);
    ShowWindow window(content);
    RandomGenerator random(1);
    SlideshowRun run(window, view, nullptr, host, {}, random);
    // The frames are 64 by 36 at 20 per second, the same size the run view was given.
    FixedRateShow show(content, 64, 36, 20);
    std::vector<std::shared_ptr<const gdi::Bitmap>> frames;
    while (auto f = show.NextFrame()) frames.push_back(f);

    run.StartRun();
    // In the first picture's view time: 1500 ms is frame 30 at 20 fps.
    host.Advance(1500);
    gdi::Bitmap shown;
    view.RenderAppearance(shown);
    EXPECT_EQ(shown, *frames[30]);
    EXPECT_GT(screen.frames, 20) << "the moving picture is repainted between transitions";
    const gdi::Bitmap earlier = shown;
    host.Advance(500);
    view.RenderAppearance(shown);
    EXPECT_FALSE(shown == earlier) << "it moves";
}
