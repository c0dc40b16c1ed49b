#pragma once
// The transition engine of one picture view: it animates, over Duration
// milliseconds, from the view's previous appearance to its new one with one
// of the registry's effects, one frame per tick of the host's frame timer
// (a tick per display refresh); a tick whose step is already on screen draws
// nothing.
//
// Progress is fixed point: Step runs from 0 to 1024 and follows the wall
// clock, so a slow frame skips progress instead of stretching the
// transition. The first frame always shows step 0 and the transition always
// ends with the exact next picture on screen. The three full-size bitmaps
// exist only while a transition is prepared or runs; idle, they are 1 x 1.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/host/host.h"
#include "transitions/random.h"
#include "transitions/registry.h"

namespace qv::fx {

// What the engine needs of the picture view that owns it.
class TransitionView {
  public:
    virtual ~TransitionView() = default;
    // The background colour (read by the fades).
    virtual gdi::Color BackgroundColor() const = 0;
    // The update lock: while above zero the view does not re-render itself.
    virtual void LockUpdate() = 0;
    virtual void UnlockUpdate() = 0;  // never below zero
    // Renders the view completely anew and shows it.
    virtual void Repaint() = 0;
    // Shows the bitmap on the view's window at (0, 0), at its own size.
    virtual void PaintFrame(const gdi::Bitmap& bitmap) = 0;
};

class TTransitionEffects {
  public:
    TTransitionEffects(TransitionView& owner, host::Host& host,
                       RandomGenerator& random = ProgramRandom());
    ~TTransitionEffects();
    TTransitionEffects(const TTransitionEffects&) = delete;
    TTransitionEffects& operator=(const TTransitionEffects&) = delete;

    // Ends a running transition, then sizes the three bitmaps.
    void SetFrameSize(uint32_t width, uint32_t height);
    void BeginTransition(bool updateOnStop);
    void EndTransition();
    // One timer tick: draws and shows the frame of the current step.
    void Tick();

    gdi::Bitmap PreviousPicture{1, 1};
    gdi::Bitmap NextPicture{1, 1};
    gdi::Bitmap Frame{1, 1};
    std::vector<uint8_t*> PreviousRows, NextRows, FrameRows;
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool Running = false;
    TransitionView* Owner;
    std::unique_ptr<host::Timer> Timer;
    int32_t Step = 0;
    int32_t Placed = 0;
    TTransitionType Effect = ttNone;
    uint32_t Duration = 1000;
    uint32_t StartTick = 0;
    bool UpdateOnStop = false;
    // Fixed for one transition and new for the next (the random shape
    // effects seed with it); BeginTransition sets a fresh one.
    uint32_t Handle = 0;

    std::function<void()> OnTransitionStop;
    std::function<void(int32_t step)> OnTransitionStep;
    std::function<void(const gdi::Bitmap& bitmap, int32_t step)> OnTransitionPaint;

    // The frame of `step`, drawn onto Frame as a tick would (for tools and
    // tests that render chosen steps).
    void DrawStep(int32_t step);

  private:
    void Dispatch();

    host::Host& host_;
    RandomGenerator& random_;
    gdi::Canvas canvas_{Frame};
    gdi::Rect centre_{};      // see BuiltinFrame::centre
    int32_t drawnStep_ = -1;  // the step on screen (-1: none yet)
};

// Progress percent of a step: Round(step / 1024 * 100), halves to even.
int StepPercent(int32_t step);

}  // namespace qv::fx
