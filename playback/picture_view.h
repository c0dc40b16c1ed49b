#pragma once
// The picture view as the core sees it: a client area of some size, a
// background colour, a picture fitted to the area (proportions kept, centred,
// background around it), an update lock, and the transition engine that
// animates every change of picture. The toolkit widget only presents the
// pixels this class hands it.

#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/host/host.h"
#include "platform/imaging/operations.h"
#include "platform/imaging/picture.h"
#include "playback/moving_slide.h"
#include "transitions/engine.h"

namespace qv::playback {

// How the toolkit shows a view's pixels.
class ViewPresenter {
  public:
    virtual ~ViewPresenter() = default;
    // Shows the bitmap at (0, 0) of the client area, at the bitmap's size.
    virtual void Present(const gdi::Bitmap& bitmap) = 0;
};

// The size at which a picture of pw x ph is shown in a view of vw x vh:
// scaled up or down to the largest size that fits with its proportions
// kept (each side at least 1), centred.
struct FittedPlace {
    int x, y, width, height;
};
FittedPlace FitPicture(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

class PictureView final : public fx::TransitionView {
  public:
    PictureView(host::Host& host, ViewPresenter& presenter,
                imaging::Filter filter = imaging::Filter::kLanczos3);
    ~PictureView() override;
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;

    // A new size ends a running transition (with a full repaint) and
    // otherwise repaints.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

    void SetBackground(gdi::Color colour);
    gdi::Color Background() const { return background_; }

    // Puts a picture in (shown at the next Refresh); nullptr clears it.
    // Clearing ends a running transition.
    void SetPicture(std::shared_ptr<const imaging::Picture> picture);
    void ClearPicture() { SetPicture(nullptr); }
    const std::shared_ptr<const imaging::Picture>& Picture() const { return picture_; }

    // Gives the current picture a motion, timed in the host's ticks (none:
    // it stands still as fitted). CapturePrevious keeps it for the picture
    // that goes; SetPicture clears it.
    void SetMotion(std::optional<SlideMotion> motion, double startMs, double spanMs);
    bool Moving() const { return moving_.motion.has_value(); }

    // Renders and presents the current appearance unless the update lock
    // is raised (then the engine alone paints the view). Between
    // CapturePrevious and RunEffect the repaint waits for RunEffect, as a
    // window system's invalidate would: a transition that starts paints its
    // first step instead, so the new picture never reaches the screen before
    // the transition that brings it in; without a transition RunEffect
    // paints the new picture at once.
    void Refresh();
    // The current appearance (background and fitted picture) at client size.
    void RenderAppearance(gdi::Bitmap& into);

    // Gets the first transition at this client size ready ahead of the run:
    // the engine and its frames, and `first` fitted to the size, so that the
    // first transition runs as smoothly as the later ones. Changes nothing
    // that is shown.
    void PrepareTransitions(int width, int height,
                            const std::shared_ptr<const imaging::Picture>& first);

    // Keeps the current appearance as the start of the next transition.
    void CapturePrevious();
    // Animates from the captured appearance to the current one. Effect 0 (or
    // a number outside the registry) runs no transition.
    void RunEffect(int effect, int durationMs);
    bool EffectRunning() const { return engine_ && engine_->Running; }
    // The engine, once a transition has been prepared (nullptr before).
    fx::TTransitionEffects* Engine() { return engine_.get(); }

    // What the engine needs of its view.
    // Coverage runs against black, whatever the view's colour.
    gdi::Color BackgroundColor() const override {
        return coverage_ ? gdi::Color{0, 0, 0} : background_;
    }
    void LockUpdate() override { ++lock_; }
    void UnlockUpdate() override {
        if (lock_ > 0) --lock_;
    }
    void Repaint() override;
    // A transition between moving pictures paints the two pictures as they
    // are now, mixed by the effect's frame (its coverage).
    void PaintFrame(const gdi::Bitmap& bitmap) override;
    int UpdateLock() const { return lock_; }

  private:
    fx::TTransitionEffects& EnsureEngine();
    const gdi::Bitmap& FittedPicture(const FittedPlace& place);

    host::Host& host_;
    ViewPresenter& presenter_;
    imaging::Filter filter_;
    int width_ = 0, height_ = 0;
    gdi::Color background_{0, 0, 0};
    std::shared_ptr<const imaging::Picture> picture_;
    int lock_ = 0;
    bool capturePending_ = false;   // CapturePrevious came, RunEffect not yet
    bool repaintDeferred_ = false;  // a Refresh waits for RunEffect
    gdi::Bitmap appearance_;
    // The picture resampled to its place, kept while picture and size stay.
    gdi::Bitmap fitted_;
    const imaging::Picture* fittedSource_ = nullptr;
    std::unique_ptr<fx::TTransitionEffects> engine_;
    MovingSlide moving_, previousMoving_;
    gdi::Bitmap previousStill_;
    bool coverage_ = false;  // the engine runs on coverage pictures
    gdi::Bitmap before_, after_, mixed_;
};

}  // namespace qv::playback
