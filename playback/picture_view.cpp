/*
 * Paints the run view and hands its transitions to the engine. The current appearance is either a
 * still picture, resampled once to its fitted place and cached, or a moving slide rendered at the
 * host's current tick. A change of picture goes CapturePrevious, SetPicture, Refresh, RunEffect:
 * the old appearance goes into the engine, and the repaint is held until RunEffect knows whether a
 * transition paints first. When either side moves, the engine animates black into white, and
 * PaintFrame mixes live renderings of both pictures by each of its frames.
 */
#include "playback/picture_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "transitions/registry.h"

namespace qv::playback {
namespace {

// A moving picture is drawn at the display's rate on the event loop; its
// rows are split over a second core so that a frame fits between refreshes.
constexpr int kDrawThreads = 2;

}  // namespace

// Example: 4000 x 3000 in 1920 x 1080: scale = min(0.48, 0.36) = 0.36, size 1440 x 1080, placed at
// (240, 0). A zero or negative size gives an empty place.
FittedPlace FitPicture(int pw, int ph, int vw, int vh) {
    if (pw <= 0 || ph <= 0 || vw <= 0 || vh <= 0) return {0, 0, 0, 0};
    const double scale = std::min(static_cast<double>(vw) / pw, static_cast<double>(vh) / ph);
    // Rounding could overshoot the view by a pixel or reach 0; the clamp keeps each side between 1
    // and the view's side.
    const int w = std::clamp(static_cast<int>(std::lround(pw * scale)), 1, vw);
    const int h = std::clamp(static_cast<int>(std::lround(ph * scale)), 1, vh);
    return {(vw - w) / 2, (vh - h) / 2, w, h};
}

PictureView::PictureView(host::Host& host, ViewPresenter& presenter, imaging::Filter filter)
    : host_(host), presenter_(presenter), filter_(filter) {}

PictureView::~PictureView() = default;

void PictureView::SetClientSize(int width, int height) {
    // An unchanged size does nothing, so a repeated resize notice keeps a pending capture.
    if (width == width_ && height == height_) return;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // A new size drops the wait for RunEffect, so the repaint below, or the ended transition,
    // shows at once.
    capturePending_ = repaintDeferred_ = false;
    if (EffectRunning())
        engine_->EndTransition();
    else
        Refresh();
}

void PictureView::SetBackground(gdi::Color colour) {
    background_ = colour;
    capturePending_ = repaintDeferred_ = false;
    Refresh();
}

void PictureView::SetPicture(std::shared_ptr<const imaging::Picture> picture) {
    // Any motion belonged to the old picture; SetMotion must come after this call.
    moving_ = MovingSlide{};
    if (!picture) {
        capturePending_ = repaintDeferred_ = false;
        if (EffectRunning()) engine_->EndTransition();
    }
    picture_ = std::move(picture);
}

const gdi::Bitmap& PictureView::FittedPicture(const FittedPlace& place) {
    // The cache is rebuilt when the picture object or the place's size changes; the position is
    // applied at draw time.
    if (fittedSource_ != picture_.get() || fitted_.Width() != place.width ||
        fitted_.Height() != place.height) {
        const imaging::Picture& source = *picture_;
        const bool same = source.Width() == place.width && source.Height() == place.height;
        imaging::Picture scaled;
        // At the exact size the source rows are copied without resampling.
        if (!same) scaled = imaging::Resample(source, place.width, place.height, filter_);
        const imaging::Picture& use = same ? source : scaled;
        fitted_.Resize(place.width, place.height);
        for (int y = 0; y < place.height; ++y)
            std::memcpy(fitted_.Row(y), use.Row(y), 3 * size_t(place.width));
        fittedSource_ = picture_.get();
    }
    return fitted_;
}

void PictureView::SetMotion(std::optional<SlideMotion> motion, double startMs, double spanMs) {
    // The picture is held here only while there is a motion.
    moving_.picture = motion ? picture_ : nullptr;
    moving_.motion = std::move(motion);
    moving_.startMs = startMs;
    moving_.spanMs = spanMs;
}

void PictureView::PaintFrame(const gdi::Bitmap& bitmap) {
    // Without coverage, or with a frame not at the client size, the engine's frame is shown as it
    // is.
    if (!coverage_ || bitmap.Width() != width_ || bitmap.Height() != height_) {
        presenter_.Present(bitmap);
        return;
    }
    // Both sides are rendered at this same tick, so a moving outgoing picture keeps moving; a
    // still one uses the copy saved in RunEffect.
    const double now = host_.TickCount();
    before_.Resize(width_, height_);
    after_.Resize(width_, height_);
    mixed_.Resize(width_, height_);
    if (previousMoving_.motion)
        RenderMovingSlide(previousMoving_, now, background_, before_, kDrawThreads);
    else
        before_ = previousStill_;
    RenderAppearance(after_);
    MixByCoverage(before_, after_, bitmap, mixed_, kDrawThreads);
    presenter_.Present(mixed_);
}

void PictureView::RenderAppearance(gdi::Bitmap& into) {
    if (into.Width() != width_ || into.Height() != height_) into.Resize(width_, height_);
    // A motion covers the whole output, margins included.
    if (moving_.motion && width_ > 0 && height_ > 0) {
        RenderMovingSlide(moving_, host_.TickCount(), background_, into, kDrawThreads);
        return;
    }
    into.Fill(background_);
    // An empty picture or area leaves plain background; otherwise the cached rows go to the
    // centred offset.
    if (!picture_ || picture_->Empty() || width_ == 0 || height_ == 0) return;
    const FittedPlace place = FitPicture(picture_->Width(), picture_->Height(), width_, height_);
    const gdi::Bitmap& fitted = FittedPicture(place);
    for (int y = 0; y < place.height; ++y)
        std::memcpy(into.Row(place.y + y) + 3 * place.x, fitted.Row(y), 3 * size_t(place.width));
}

void PictureView::Refresh() {
    if (lock_ > 0) return;
    // Between CapturePrevious and RunEffect the repaint is only recorded; RunEffect then paints or
    // lets the transition paint.
    if (capturePending_) {
        repaintDeferred_ = true;
        return;
    }
    Repaint();
}

void PictureView::Repaint() {
    RenderAppearance(appearance_);
    presenter_.Present(appearance_);
}

fx::TTransitionEffects& PictureView::EnsureEngine() {
    if (!engine_) engine_ = std::make_unique<fx::TTransitionEffects>(*this, host_);
    return *engine_;
}

void PictureView::PrepareTransitions(int width, int height,
                                     const std::shared_ptr<const imaging::Picture>& first) {
    if (width <= 0 || height <= 0 || EffectRunning()) return;
    EnsureEngine().SetFrameSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!first || first->Empty()) return;
    // The fitted copy is kept for the picture it was made from.
    std::shared_ptr<const imaging::Picture> shown = std::move(picture_);
    picture_ = first;
    FittedPicture(FitPicture(first->Width(), first->Height(), width, height));
    picture_ = std::move(shown);
}

void PictureView::CapturePrevious() {
    if (width_ == 0 || height_ == 0) return;
    fx::TTransitionEffects& engine = EnsureEngine();
    engine.SetFrameSize(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    // Rendered straight into the engine's previous picture. The motion is kept too, so a moving
    // outgoing picture can be re-rendered live during the transition.
    RenderAppearance(engine.PreviousPicture);
    previousMoving_ = moving_;
    capturePending_ = true;
}

void PictureView::RunEffect(int effect, int durationMs) {
    // The wait is read before the flags are cleared and resolved at the end.
    const bool deferred = repaintDeferred_;
    capturePending_ = repaintDeferred_ = false;
    if (width_ > 0 && height_ > 0) {
        fx::TTransitionEffects& engine = EnsureEngine();
        // Numbers outside 0..kEffectCount run as ttNone; a zero or negative duration becomes 1 ms.
        if (effect < 0 || effect > fx::kEffectCount) effect = fx::ttNone;
        engine.Effect = static_cast<fx::TTransitionType>(effect);
        engine.Duration = durationMs <= 0 ? 1u : static_cast<uint32_t>(durationMs);
        // Coverage mode whenever either side moves; the captured still is saved first, because the
        // engine's previous picture is then overwritten with black.
        coverage_ = moving_.motion || previousMoving_.motion;
        if (coverage_) {
            // Black before, white after: each frame says how much of every
            // pixel is the new picture; PaintFrame mixes the moving pictures.
            previousStill_ = engine.PreviousPicture;
            engine.PreviousPicture.Fill(gdi::Color{0, 0, 0});
            engine.NextPicture.Resize(width_, height_);
            engine.NextPicture.Fill(gdi::Color{255, 255, 255});
        } else {
            RenderAppearance(engine.NextPicture);
        }
        engine.BeginTransition(true);
    }
    // No transition started: the repaint that waited shows the new picture.
    if (deferred && !EffectRunning()) Refresh();
}

}  // namespace qv::playback
