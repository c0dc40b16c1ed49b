/*
 * Tests the picture view, which fits a picture into its client area over a background colour and
 * presents the result, together with the transition engine it drives. A transition follows this
 * order: CapturePrevious, then SetPicture and Refresh, then RunEffect. Refreshes are held back
 * while the engine holds the update lock or while a capture waits for RunEffect. Resizing or
 * clearing ends a running transition. Transition frames come at the host's display interval and
 * only when the step changes. Screen records each presented bitmap. Rig builds an 8 x 6 view on
 * blue with nearest filtering.
 */
#include "playback/picture_view.h"

#include <gtest/gtest.h>

#include "platform/host/fake_host.h"

using namespace qv;
using playback::FitPicture;
using playback::PictureView;

namespace {

// Frames are kept in order, so a test can compare counts taken before and after a call.
struct Screen : playback::ViewPresenter {
    std::vector<gdi::Bitmap> shown;
    void Present(const gdi::Bitmap& b) override { shown.push_back(b); }
};

std::shared_ptr<const imaging::Picture> SolidPicture(int w, int h, uint8_t r, uint8_t g,
                                                     uint8_t b) {
    auto p = std::make_shared<imaging::Picture>(w, h);
    // Fill takes the channels blue first, so the helper reverses its red-first arguments; a red
    // picture comes out as Color{255, 0, 0}.
    p->Fill(b, g, r);
    return p;
}

struct Rig {
    host::FakeHost host;
    Screen screen;
    // Nearest filtering keeps scaled solid colours exact, so pixel checks can compare exact
    // values.
    PictureView view{host, screen, imaging::Filter::kNearest};
    Rig() {
        view.SetClientSize(8, 6);
        view.SetBackground(gdi::Color{0, 0, 255});
    }
};

}  // namespace

TEST(PictureView, FitKeepsProportionsCentresAndEnlargesSmallPictures) {
    // For example, 4000 x 3000 fitted into 1920 x 1080 scales by 1080 / 3000 to 1440 wide, centred
    // at x = (1920 - 1440) / 2 = 240. A 1 x 1000 picture scaled to 0.12 is clamped to 1 wide at x
    // = 59.
    const struct {
        int pw, ph, vw, vh;
        playback::FittedPlace place;
    } cases[] = {
        {4000, 3000, 1920, 1080, {240, 0, 1440, 1080}},
        {6000, 4000, 1920, 1080, {150, 0, 1620, 1080}},
        {100, 50, 200, 200, {0, 50, 200, 100}},
        {1, 1000, 120, 120, {59, 0, 1, 120}},  // never narrower than 1
        {120, 120, 120, 120, {0, 0, 120, 120}},
    };
    for (const auto& c : cases) {
        auto got = FitPicture(c.pw, c.ph, c.vw, c.vh);
        EXPECT_EQ(got.x, c.place.x);
        EXPECT_EQ(got.y, c.place.y);
        EXPECT_EQ(got.width, c.place.width);
        EXPECT_EQ(got.height, c.place.height);
    }
}

TEST(PictureView, AppearanceIsTheBackgroundAroundTheFittedPicture) {
    Rig r;
    r.view.SetPicture(SolidPicture(2, 1, 255, 0, 0));  // fits as 8 x 4 at y = 1
    r.view.Refresh();
    ASSERT_FALSE(r.screen.shown.empty());
    const gdi::Bitmap& b = r.screen.shown.back();
    EXPECT_EQ(b.Width(), 8);
    // The 2 x 1 picture scales by 4 to 8 x 4 at y = (6 - 4) / 2 = 1. So rows 1 to 4 are red and
    // rows 0 and 5 are background.
    EXPECT_EQ(b.Pixel(3, 0), (gdi::Color{0, 0, 255}));
    EXPECT_EQ(b.Pixel(3, 1), (gdi::Color{255, 0, 0}));
    EXPECT_EQ(b.Pixel(7, 4), (gdi::Color{255, 0, 0}));
    EXPECT_EQ(b.Pixel(0, 5), (gdi::Color{0, 0, 255}));
}

TEST(PictureView, ATransitionRunsFromTheCapturedToTheNewAppearance) {
    Rig r;
    r.view.SetPicture(SolidPicture(8, 6, 10, 10, 10));
    r.view.Refresh();
    // The old appearance is captured before the new picture is set; RunEffect then runs from the
    // captured appearance to the new one.
    r.view.CapturePrevious();
    r.view.SetPicture(SolidPicture(8, 6, 200, 200, 200));
    r.view.Refresh();
    r.view.RunEffect(1, 100);
    EXPECT_TRUE(r.view.EffectRunning());
    EXPECT_EQ(r.view.UpdateLock(), 1);
    const size_t before = r.screen.shown.size();
    r.view.Refresh();  // locked: the engine alone paints
    EXPECT_EQ(r.screen.shown.size(), before);
    r.host.RunUntil([&] { return !r.view.EffectRunning(); }, 1000);
    EXPECT_FALSE(r.view.EffectRunning());
    EXPECT_EQ(r.view.UpdateLock(), 0);
    // The first frame after the start is step 0, which is the captured dark appearance.
    EXPECT_EQ(r.screen.shown[before].Pixel(0, 0), (gdi::Color{10, 10, 10}));  // step 0
    EXPECT_EQ(r.screen.shown.back().Pixel(5, 5), (gdi::Color{200, 200, 200}));
    // Once finished, the engine's frame is shrunk back to 1 x 1.
    EXPECT_EQ(r.view.Engine()->Frame.Width(), 1);
}

TEST(PictureView, NoTransitionWithoutAreaOrEffectAndResizeOrClearingEndsOne) {
    Rig r;
    r.view.SetPicture(SolidPicture(4, 4, 1, 2, 3));
    // Without a capture or an effect, nothing runs.
    r.view.RunEffect(0, 1000);
    EXPECT_FALSE(r.view.EffectRunning());
    r.view.CapturePrevious();
    r.view.RunEffect(250, 1000);  // not a registry number
    EXPECT_FALSE(r.view.EffectRunning());

    r.view.CapturePrevious();
    r.view.RunEffect(5, 0);  // taken as 1 ms
    EXPECT_EQ(r.view.Engine()->Duration, 1u);
    // Resizing ends the running transition and repaints fully at the new size.
    r.view.SetClientSize(10, 10);
    EXPECT_FALSE(r.view.EffectRunning());
    EXPECT_EQ(r.screen.shown.back().Width(), 10);  // full repaint at the new size

    r.view.CapturePrevious();
    r.view.RunEffect(5, 1000);
    EXPECT_TRUE(r.view.EffectRunning());
    // Clearing the picture also ends a running transition.
    r.view.ClearPicture();
    EXPECT_FALSE(r.view.EffectRunning());

    Rig none;
    // A zero-width view never creates an engine, so Engine() stays null.
    none.view.SetClientSize(0, 10);
    none.view.CapturePrevious();
    none.view.RunEffect(1, 1000);
    EXPECT_EQ(none.view.Engine(), nullptr);
}

// Effects 1 and 120 start a transition, whose first frame waits for the next tick. Effect 0 and
// the unknown 250 show the new picture as soon as RunEffect returns.
TEST(PictureView, ARefreshBetweenCaptureAndRunEffectWaitsForRunEffect) {
    const struct {
        int effect;
        bool transition;
    } cases[] = {{1, true}, {120, true}, {0, false}, {250, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        Rig r;
        r.view.SetPicture(SolidPicture(8, 6, 10, 10, 10));
        r.view.Refresh();
        r.view.CapturePrevious();
        r.view.SetPicture(SolidPicture(8, 6, 200, 200, 200));
        const size_t before = r.screen.shown.size();
        r.view.Refresh();
        EXPECT_EQ(r.screen.shown.size(), before);  // nothing reaches the screen yet
        r.view.RunEffect(c.effect, 100);
        EXPECT_EQ(r.view.EffectRunning(), c.transition);
        if (c.transition) {
            // The first frame shown is the transition's first step.
            EXPECT_EQ(r.screen.shown.size(), before);
            r.host.Advance(1);
            ASSERT_EQ(r.screen.shown.size(), before + 1);
            EXPECT_EQ(r.screen.shown.back().Pixel(4, 3), (gdi::Color{10, 10, 10}));
        } else {
            // Without a transition the new picture shows at once.
            ASSERT_EQ(r.screen.shown.size(), before + 1);
            EXPECT_EQ(r.screen.shown.back().Pixel(4, 3), (gdi::Color{200, 200, 200}));
        }
    }

    // A view without area has nothing to wait for.
    Rig none;
    // With no area there is no capture to wait on, so Refresh presents at once.
    none.view.SetClientSize(0, 6);
    none.view.CapturePrevious();
    const size_t before = none.screen.shown.size();
    none.view.Refresh();
    EXPECT_EQ(none.screen.shown.size(), before + 1);
}

TEST(PictureView, TransitionFramesComeAtTheDisplayRateAndOnlyWhenTheStepChanges) {
    Rig r;
    r.host.frameIntervalMs = 16;
    r.view.CapturePrevious();
    r.view.SetPicture(SolidPicture(8, 6, 200, 200, 200));
    r.view.RunEffect(1, 1000);
    std::vector<uint32_t> ticks;
    std::vector<int32_t> steps;
    // Every frame the engine draws is reported here with its step.
    r.view.Engine()->OnTransitionPaint = [&](const gdi::Bitmap&, int32_t step) {
        ticks.push_back(r.host.TickCount());
        steps.push_back(step);
    };
    r.host.RunUntil([&] { return !r.view.EffectRunning(); }, 2000);
    // 1000 ms at a 16 ms refresh: 63 steps drawn, the last frame being the
    // exact next picture.
    ASSERT_GE(ticks.size(), 60u);
    EXPECT_LE(ticks.size(), 66u);
    // Every gap except the last is one 16 ms display interval.
    for (size_t i = 1; i + 1 < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 16u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 1024);

    // A slow transition ticks more often than its step moves: a repeated
    // step is not drawn again.
    Rig slow;
    slow.view.CapturePrevious();
    slow.view.SetPicture(SolidPicture(8, 6, 200, 200, 200));
    slow.view.RunEffect(1, 4000);
    std::vector<int32_t> drawn;
    slow.view.Engine()->OnTransitionPaint = [&](const gdi::Bitmap&, int32_t step) {
        drawn.push_back(step);
    };
    slow.host.Advance(400);
    EXPECT_LE(drawn.size(), 110u);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_GT(drawn[i], drawn[i - 1]);
}
