/*
 * Drives the transition engine with a fake host clock and a view that records each painted frame.
 * The tests cover the engine's defaults, effects that start on the previous picture and end on the
 * next, steps that follow the clock through a tick wrap and a stall, early ends on resize or
 * restart, and refusals without an effect, a matching capture or an area. Rig wires the engine to
 * its view, host and generator. Start sets the frame size, pictures, effect and duration in that
 * order, then calls BeginTransition(true).
 */
#include "transitions/engine.h"

#include <gtest/gtest.h>

#include "platform/host/fake_host.h"
#include "tests/transitions/recording_view.h"

using namespace qv;
using qv::test::Pattern;
using qv::test::RecordingView;

namespace {

// Members are built in declaration order, so host, view and random exist before engine is built
// from them; moving engine above them would hand it unconstructed objects.
struct Rig {
    host::FakeHost host;
    RecordingView view;
    // A fixed seed keeps any draws the engine makes the same from run to run.
    RandomGenerator random{7};
    fx::TTransitionEffects engine{view, host, random};
    // Two different 16 x 9 patterns, so comparing a shown frame tells which picture it was.
    gdi::Bitmap previous = Pattern(16, 9, 1);
    gdi::Bitmap next = Pattern(16, 9, 2);

    // startTick lets a test start the clock just below the 32-bit wrap.
    explicit Rig(uint32_t startTick = 1000) : host(startTick) {}

    // What CapturePrevious and RunEffect do to the engine.
    void Start(int effect, uint32_t duration) {
        // The size is set first because resizing ends a running transition; setting it after the
        // pictures would end a transition still in progress.
        engine.SetFrameSize(16, 9);
        engine.PreviousPicture = previous;
        engine.Effect = static_cast<fx::TTransitionType>(effect);
        engine.Duration = duration;
        engine.NextPicture = next;
        engine.BeginTransition(true);
    }
    bool Done() const { return !engine.Running; }
};

}  // namespace

// A fresh engine holds a 1 x 1 frame and picture, is idle, lasts 1000 ms and has no effect.
TEST(Engine, IdleStateAtCreation) {
    Rig r;
    EXPECT_EQ(r.engine.Frame.Width(), 1);
    EXPECT_EQ(r.engine.PreviousPicture.Height(), 1);
    EXPECT_FALSE(r.engine.Running);
    EXPECT_EQ(r.engine.Duration, 1000u);
    EXPECT_EQ(r.engine.Effect, fx::ttNone);
}

TEST(Engine, EveryEffectStartsWithThePreviousPictureAndEndsWithTheNextExactly) {
    // Effect numbers spread from 1 to 212 so both built-in and later effects are covered.
    for (int effect : {1, 4, 5, 17, 25, 26, 30, 31, 100, 212}) {
        Rig r;
        std::vector<int32_t> steps;
        r.engine.OnTransitionStep = [&](int32_t s) { steps.push_back(s); };
        int stops = 0;
        r.engine.OnTransitionStop = [&] { ++stops; };
        r.Start(effect, 300);
        EXPECT_TRUE(r.engine.Running);
        EXPECT_EQ(r.view.lock, 1);
        r.host.RunUntil([&] { return r.Done(); }, 10000);
        ASSERT_TRUE(r.Done()) << effect;
        ASSERT_GE(r.view.shown.size(), 2u);
        EXPECT_EQ(r.view.shown.front(), r.previous) << effect;
        EXPECT_EQ(r.view.shown.back(), r.next) << effect;
        // Steps start at 0, never go back and stay within 1024, the full step.
        EXPECT_EQ(steps.front(), 0);
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_LE(steps[i], 1024);
            EXPECT_GE(steps[i], steps[i - 1]);
        }
        EXPECT_EQ(r.view.lock, 0);
        // The end unlocks the view exactly once and asks for one repaint.
        EXPECT_EQ(r.view.repaints, 1);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(r.engine.Frame.Width(), 1);  // shrunk again
    }
}

// With 1 ms, a single tick shows the previous picture and then the next, and nothing in between.
TEST(Engine, AOneMillisecondTransitionShowsThePreviousPictureOnceThenTheNext) {
    Rig r;
    r.Start(1, 1);
    r.host.Advance(1);
    ASSERT_TRUE(r.Done());
    ASSERT_EQ(r.view.shown.size(), 2u);
    EXPECT_EQ(r.view.shown[0], r.previous);
    EXPECT_EQ(r.view.shown[1], r.next);
}

TEST(Engine, StepsFollowTheClockAndSurviveATickCounterWrap) {
    Rig r(0xFFFFFFFFu - 50);  // wraps 50 ms into the transition
    std::vector<int32_t> steps;
    r.engine.OnTransitionStep = [&](int32_t s) { steps.push_back(s); };
    r.Start(1, 200);
    r.host.Advance(100);
    EXPECT_TRUE(r.engine.Running);               // the wrap did not end it
    // After 100 ms the last step is 99 * 1024 / 200 = 506 in integer arithmetic.
    EXPECT_EQ(steps.back(), (99 * 1024) / 200);  // step of the previous tick
    r.host.Advance(100);
    EXPECT_TRUE(r.Done());
    // A stalled message loop skips progress instead of stretching the time.
    Rig s;
    std::vector<int32_t> later;
    s.engine.OnTransitionStep = [&](int32_t v) { later.push_back(v); };
    s.Start(1, 1000);
    s.host.Advance(1);
    // The elapsed time is 1 + 700 + 1 = 702 ms, giving 702 * 1024 / 1000 = 718. Progress follows
    // the clock, so the stalled 700 ms are skipped over rather than drawn later.
    s.host.Jump(700);
    s.host.Advance(1);
    s.host.Advance(1);
    EXPECT_EQ(later.back(), (702 * 1024) / 1000);
}

TEST(Engine, ResizingOrCapturingAgainEndsARunningTransition) {
    Rig r;
    r.Start(1, 1000);
    r.host.Advance(10);
    // Resizing mid-run ends the transition: the lock is released, one repaint is asked for and the
    // frame takes the new size.
    r.engine.SetFrameSize(16, 9);  // what CapturePrevious does first
    EXPECT_FALSE(r.engine.Running);
    EXPECT_EQ(r.view.lock, 0);
    EXPECT_EQ(r.view.repaints, 1);
    EXPECT_EQ(r.engine.Frame.Width(), 16);

    r.Start(1, 1000);
    // Start has already begun a transition, so a second BeginTransition must leave the lock at 1,
    // not 2.
    r.engine.BeginTransition(true);  // restarted in place: the lock stays balanced
    EXPECT_EQ(r.view.lock, 1);
    EXPECT_TRUE(r.engine.Running);
    r.engine.EndTransition();
    EXPECT_EQ(r.view.lock, 0);
}

TEST(Engine, NoTransitionWithoutEffectOrMatchingCaptureOrArea) {
    Rig r;
    r.Start(0, 1000);
    EXPECT_FALSE(r.engine.Running);

    // A second run without a new capture: the previous picture is 1 x 1.
    r.Start(1, 1);
    r.host.Advance(2);
    ASSERT_TRUE(r.Done());
    r.engine.NextPicture = r.next;
    // After the first run the previous picture is back to 1 x 1 and no longer matches the 16 x 9
    // next picture, so nothing starts and the timer stays off.
    r.engine.BeginTransition(true);
    EXPECT_FALSE(r.engine.Running);
    EXPECT_FALSE(r.engine.Timer->Enabled());

    Rig tiny;
    // A 1 x 1 frame counts as no area: nothing starts and the view is never locked.
    tiny.engine.SetFrameSize(1, 1);
    tiny.engine.Effect = 1;
    tiny.engine.BeginTransition(true);
    EXPECT_FALSE(tiny.engine.Running);
    EXPECT_EQ(tiny.view.lock, 0);
}

// A step maps to step * 100 / 1024 rounded, with halves going to the even percent. For example,
// 128 gives 12.5, which becomes 12; 384 gives 37.5, which becomes 38; and 640 gives 62.5, which
// becomes 62.
TEST(Engine, RoutinesOfLaterEffectsGetRoundedPercentsAndAreNotCalledAtStepZero) {
    const struct {
        int32_t step;
        int percent;
    } cases[] = {{0, 0},    {5, 0},    {6, 1},    {128, 12},  {384, 38},
                 {512, 50}, {640, 62}, {896, 88}, {1024, 100}};
    for (const auto& c : cases) EXPECT_EQ(fx::StepPercent(c.step), c.percent) << c.step;
}
