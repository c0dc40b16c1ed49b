/*
 * Runs one transition at a time on a frame timer. BeginTransition resets the per-transition state,
 * checks that all three pictures have the frame size, locks the owner's updates and starts the
 * timer. Each Tick draws and paints the current step, turns the elapsed time into the next step (0
 * to 1024) and ends the transition once Duration has passed. Dispatch sends effects 1 to 30 to the
 * builtin drawing and the others to a routine looked up by number.
 */
#include "transitions/engine.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "transitions/builtin_effects.h"

namespace qv::fx {
namespace {

// Atomic: a video export runs its own engine on another thread.
uint32_t NextHandle() {
    // Shared by every engine: each call returns one more than the last, so each transition started
    // gets a different Handle until the counter wraps.
    static std::atomic<uint32_t> counter{0x51d3a000u};
    return ++counter;
}

void FillRows(std::vector<uint8_t*>& rows, gdi::Bitmap& bitmap, uint32_t height) {
    rows.assign(height, nullptr);
    for (uint32_t y = 0; y < height; ++y) rows[y] = bitmap.Row(static_cast<int>(y));
}

}  // namespace

// Step 512 gives 50.0, so 50; step 5 gives 0.49, so 0; step 1024 gives 100.
int StepPercent(int32_t step) {
    return static_cast<int>(RoundHalfEven(step / 1024.0 * 100.0));
}

TTransitionEffects::TTransitionEffects(TransitionView& owner, host::Host& host,
                                       RandomGenerator& random)
    : Owner(&owner), Timer(host.CreateFrameTimer()), host_(host), random_(random) {
    Timer->SetEnabled(false);
    Timer->OnTimer = [this] { Tick(); };
}

TTransitionEffects::~TTransitionEffects() {
    Timer->SetEnabled(false);
}

void TTransitionEffects::SetFrameSize(uint32_t width, uint32_t height) {
    EndTransition();
    Width = width;
    Height = height;
    Frame.Resize(static_cast<int>(width), static_cast<int>(height));
    PreviousPicture.Resize(static_cast<int>(width), static_cast<int>(height));
    NextPicture.Resize(static_cast<int>(width), static_cast<int>(height));
}

void TTransitionEffects::BeginTransition(bool updateOnStop) {
    if (Effect == ttNone) return;
    // Restarting a running transition unlocks once here, so the LockUpdate below leaves the owner
    // locked only once.
    if (Running) Owner->UnlockUpdate();
    UpdateOnStop = updateOnStop;
    Running = true;
    Step = 0;
    Placed = 0;
    drawnStep_ = -1;
    // drawnStep_ at -1 makes the first tick draw step 0; Placed and centre_ carry the builtin
    // random and centre effects' state between ticks.
    centre_ = gdi::Rect{};
    // All three pictures must have the frame size: a transition without a
    // matching capture of the previous appearance does not run.
    auto fits = [&](const gdi::Bitmap& b) {
        return b.Width() == static_cast<int>(Width) && b.Height() == static_cast<int>(Height);
    };
    if ((Width >= 2 || Height >= 2) && fits(PreviousPicture) && fits(NextPicture) && fits(Frame)) {
        Owner->LockUpdate();
        FillRows(PreviousRows, PreviousPicture, Height);
        FillRows(NextRows, NextPicture, Height);
        FillRows(FrameRows, Frame, Height);
        Handle = NextHandle();
        StartTick = host_.TickCount();
        Timer->SetEnabled(true);
    } else {
        Running = false;
        Timer->SetEnabled(false);
    }
}

void TTransitionEffects::EndTransition() {
    if (!Running || Effect == ttNone) return;
    Timer->SetEnabled(false);
    Running = false;
    // Until the pictures are resized to the frame size again, any later BeginTransition does not
    // run.
    Frame.Resize(1, 1);
    PreviousPicture.Resize(1, 1);
    NextPicture.Resize(1, 1);
    Owner->UnlockUpdate();
    if (UpdateOnStop) Owner->Repaint();
    if (OnTransitionStop) OnTransitionStop();
}

void TTransitionEffects::Tick() {
    if (!Running) return;
    if (OnTransitionStep) OnTransitionStep(Step);
    // A tick whose step is the one already on screen would draw the same
    // picture again: it is left out.
    if (Step != drawnStep_) {
        Dispatch();
        Owner->PaintFrame(Frame);
        if (OnTransitionPaint) OnTransitionPaint(Frame, Step);
        drawnStep_ = Step;
    }
    const uint32_t elapsed = host_.TickCount() - StartTick;  // wraps correctly
    // The step below is still computed after EndTransition, but later ticks return at once since
    // Running is now false.
    if (elapsed >= Duration) {
        if (UpdateOnStop) {
            Owner->PaintFrame(NextPicture);
            if (OnTransitionPaint) OnTransitionPaint(NextPicture, 1024);
        }
        EndTransition();
    }
    // With Duration 2000 and 1000 ticks elapsed, progress is 512; anything past Duration is
    // clamped to 1024.
    const double progress = static_cast<double>(elapsed) / Duration * 1024.0;
    Step = progress > 1024.0 ? 1024 : static_cast<int32_t>(progress);
}

void TTransitionEffects::DrawStep(int32_t step) {
    Step = step;
    Dispatch();
}

void TTransitionEffects::Dispatch() {
    if (Effect >= 1 && Effect <= 30) {
        BuiltinFrame f{PreviousPicture,
                       NextPicture,
                       Frame,
                       canvas_,
                       PreviousRows,
                       NextRows,
                       FrameRows,
                       static_cast<int>(Width),
                       static_cast<int>(Height),
                       Placed,
                       centre_,
                       Owner->BackgroundColor(),
                       random_};
        DrawBuiltinEffect(Effect, f, Step);
        return;
    }
    // At step 0 no routine is called and the frame becomes a plain copy of the previous picture.
    if (Step == 0) {
        std::memcpy(Frame.Data(), PreviousPicture.Data(), Frame.SizeBytes());
        return;
    }
    EffectRoutine routine = EffectRoutineOf(Effect);
    if (!routine) return;
    canvas_.SetStretchMode(gdi::StretchMode::Halftone);
    routine(EffectArgs{canvas_, PreviousPicture, NextPicture, Frame.Bounds(), StepPercent(Step),
                       random_, Handle});
}

}  // namespace qv::fx
