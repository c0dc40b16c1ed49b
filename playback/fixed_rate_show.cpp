/*
 * Renders a slide show frame by frame at a fixed frame rate, off screen, for writing a video.
 * PlanShow turns the show content into a start time, transition length and view time for each
 * slide. FixedRateShow derives the frame count from that plan; NextFrame maps each frame index to
 * a time, enters each slide as its first frame comes and asks Renderer for the picture. Renderer
 * keeps a picture view and two transition engines on a fake host: one blends still pictures, the
 * other runs the effect as a black-to-white coverage mask when either picture moves. Frames must
 * be asked for in order, because slides and transition steps keep state.
 */
#include "playback/fixed_rate_show.h"

#include <algorithm>

#include "common/text_members.h"
#include "platform/host/fake_host.h"
#include "playback/moving_slide.h"
#include "playback/picture_view.h"
#include "playback/slide_rules.h"
#include "transitions/engine.h"
#include "transitions/random.h"
#include "transitions/registry.h"

namespace qv::playback {
namespace {

// The lowest byte becomes the colour's first component, the next byte the second and the third
// byte the third; the top byte is ignored.
gdi::Color ColourOfPreference(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return gdi::Color{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16)};
}

// A position outside the lines, a line with no number, or a number outside 0 to kEffectCount all
// give no effect.
int EffectOfLine(const std::vector<std::string>& lines, int position) {
    if (position < 0 || position >= static_cast<int>(lines.size())) return fx::ttNone;
    auto number = EffectNumberOfLine(lines[static_cast<size_t>(position)]);
    if (!number || *number < 0 || *number > fx::kEffectCount) return fx::ttNone;
    return *number;
}

class NoPresenter : public ViewPresenter {
  public:
    void Present(const gdi::Bitmap&) override {}
};

// The engine's view: only the background colour matters off screen.
class OffscreenOwner : public fx::TransitionView {
  public:
    explicit OffscreenOwner(gdi::Color background) : background_(background) {}
    gdi::Color BackgroundColor() const override { return background_; }
    void LockUpdate() override {}
    void UnlockUpdate() override {}
    void Repaint() override {}
    void PaintFrame(const gdi::Bitmap&) override {}

  private:
    gdi::Color background_;
};

}  // namespace

std::vector<PlannedSlide> PlanShow(const ShowContent& content, uint32_t seed) {
    std::vector<PlannedSlide> plan;
    RandomGenerator random(seed);
    const int n = static_cast<int>(content.effectLines.size());
    const PlaybackPreferences& prefs = content.preferences;
    int position = 0;
    int64_t start = 0;
    for (int i = 0; i < content.pictureCount; ++i) {
        // The run advances the position before every slide, the first too.
        if (prefs.randomEffect) position = random.Below(n);
        // Without random effects and with no lines, n - 1 is -1, so the position only grows and
        // every slide gets no effect.
        position = position == n - 1 ? 0 : position + 1;
        const SlideSettings settings = content.slides.At(static_cast<size_t>(i));
        PlannedSlide slide;
        slide.effect = SlideEffect(EffectOfLine(content.effectLines, position), settings);
        slide.startMs = start;
        const int32_t duration = SlideDurationMs(prefs.duration, settings);
        slide.transitionMs = slide.effect == fx::ttNone ? 0 : (duration > 0 ? duration : 1);
        slide.viewMs = SlideViewMs(prefs.viewTime, settings);
        start += slide.transitionMs + slide.viewMs;
        plan.push_back(slide);
    }
    return plan;
}

// The end of the last slide's view; 0 for an empty plan.
int64_t ShowLengthMs(const std::vector<PlannedSlide>& plan) {
    return plan.empty() ? 0 : plan.back().startMs + plan.back().transitionMs + plan.back().viewMs;
}

// The ceiling of ms * fps / 1000 for a non-negative ms: 1000 ms at 30 fps is frame 30, and 1010 ms
// is frame 31 (1033.3 ms).
int64_t FrameAtOrAfter(int64_t ms, int fps) {
    return (ms * fps + 999) / 1000;
}

// The run view's fitting and the engine, off screen, on a clock of their own.
class FixedRateShow::Renderer {
  public:
    // Members are initialised in declaration order, not the list's order. host_ and presenter_
    // come before view_, and owner_ and random_ come before engine_, because each of these takes
    // references to the earlier ones. The coverage engine has a black background and its own
    // random generator.
    Renderer(int width, int height, gdi::Color background, uint32_t seed)
        : owner_(background),
          engine_(owner_, host_, random_),
          coverageOwner_(gdi::Color{0, 0, 0}),
          coverageEngine_(coverageOwner_, host_, coverageRandom_),
          background_(background),
          seed_(seed) {
        view_.SetClientSize(width, height);
        view_.SetBackground(background);
        current_ = Appearance();
    }

    // The current appearance at `ms` into the show: the same object again
    // while the picture stands still.
    std::shared_ptr<const gdi::Bitmap> Current(double ms) {
        // A still picture's appearance was rendered once in Enter; a moving one is rendered again
        // for each time.
        if (!moving_.motion) return current_;
        return MovingAt(moving_, ms);
    }

    // The next slide's picture becomes the current appearance; true when its
    // transition runs (then the engine holds both appearances, or, when
    // either picture moves, the coverage engine runs the effect).
    bool Enter(std::shared_ptr<const imaging::Picture> picture, int effect, int64_t durationMs,
               MovingSlide moving) {
        // Keeps the outgoing appearance and motion: the still engine copies them here, while the
        // coverage path blends from previousStill_ or previousMoving_ on every frame.
        std::shared_ptr<const gdi::Bitmap> previous = current_;
        previousMoving_ = std::move(moving_);
        previousStill_ = previous;
        moving_ = std::move(moving);
        view_.SetPicture(std::move(picture));
        current_ = Appearance();
        movingTransition_ = moving_.motion || previousMoving_.motion;
        if (effect == fx::ttNone) return false;
        if (movingTransition_) return BeginCoverage(effect, durationMs);
        // The frame size comes from the rendered appearance, not from the requested video size.
        engine_.SetFrameSize(static_cast<uint32_t>(current_->Width()),
                             static_cast<uint32_t>(current_->Height()));
        engine_.PreviousPicture = *previous;
        engine_.NextPicture = *current_;
        engine_.Effect = static_cast<fx::TTransitionType>(effect);
        engine_.Duration = static_cast<uint32_t>(durationMs);
        engine_.BeginTransition(false);
        // The engine may not start; then Enter reports no transition, and the frames show the new
        // picture directly.
        if (!engine_.Running) return false;
        // Every transition starts from the same seed, as the effects tool
        // renders one, so that a video is reproducible frame for frame.
        random_.SetSeed(seed_);
        engine_.Handle = seed_;
        drawn_ = -1;
        return true;
    }

    // The engine's frame at `elapsedMs` into the transition, as its tick
    // computes the step from its clock.
    std::shared_ptr<const gdi::Bitmap> TransitionFrame(int64_t elapsedMs, double ms) {
        if (movingTransition_) return CoverageFrame(elapsedMs, ms);
        // Progress in 1024ths of the duration, clamped: 500 ms into 2000 ms gives step 256, and
        // anything past the end gives 1024.
        const double progress = static_cast<double>(elapsedMs) / engine_.Duration * 1024.0;
        const int32_t step = progress > 1024.0 ? 1024 : static_cast<int32_t>(progress);
        // A transition's first tick always draws step 0.
        if (drawn_ < 0 && step != 0) engine_.DrawStep(0);
        // An unchanged step returns the copy made when it was drawn, the same object as before.
        if (step != drawn_) {
            engine_.DrawStep(step);
            drawn_ = step;
            frame_ = std::make_shared<const gdi::Bitmap>(engine_.Frame);
        }
        return frame_;
    }

    // Ends whichever engine Enter started and drops the cached frame; the show calls it before the
    // next Enter or once the transition time has passed.
    void EndTransition() {
        if (movingTransition_)
            coverageEngine_.EndTransition();
        else
            engine_.EndTransition();
        frame_.reset();
    }

  private:
    // The effect on a black "before" and a white "after": its frames are the
    // coverage of the new picture, whatever state it keeps between frames.
    bool BeginCoverage(int effect, int64_t durationMs) {
        const int w = current_->Width(), h = current_->Height();
        coverageEngine_.SetFrameSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        coverageEngine_.PreviousPicture = gdi::Bitmap(w, h);
        coverageEngine_.NextPicture = gdi::Bitmap(w, h);
        coverageEngine_.NextPicture.Fill(gdi::Color{255, 255, 255});
        coverageEngine_.Effect = static_cast<fx::TTransitionType>(effect);
        coverageEngine_.Duration = static_cast<uint32_t>(durationMs);
        coverageEngine_.BeginTransition(false);
        if (!coverageEngine_.Running) return false;
        // Seeded after BeginTransition, like the still path, so the mask comes out the same on
        // every render.
        coverageRandom_.SetSeed(seed_);
        coverageEngine_.Handle = seed_;
        drawn_ = -1;
        return true;
    }

    std::shared_ptr<const gdi::Bitmap> CoverageFrame(int64_t elapsedMs, double ms) {
        const double progress = static_cast<double>(elapsedMs) / coverageEngine_.Duration * 1024.0;
        const int32_t step = progress > 1024.0 ? 1024 : static_cast<int32_t>(progress);
        if (drawn_ < 0 && step != 0) coverageEngine_.DrawStep(0);
        if (step != drawn_) {
            coverageEngine_.DrawStep(step);
            drawn_ = step;
        }
        // Both pictures are taken at the same show time, so they keep moving while they are mixed.
        auto before = previousMoving_.motion ? MovingAt(previousMoving_, ms) : previousStill_;
        auto after = moving_.motion ? MovingAt(moving_, ms) : current_;
        // A fresh bitmap for every frame, unlike the still path's cache, because moving pictures
        // change with every frame.
        auto frame = std::make_shared<gdi::Bitmap>(current_->Width(), current_->Height());
        MixByCoverage(*before, *after, coverageEngine_.Frame, *frame);
        return frame;
    }

    std::shared_ptr<const gdi::Bitmap> MovingAt(const MovingSlide& slide, double ms) {
        auto bitmap = std::make_shared<gdi::Bitmap>(current_->Width(), current_->Height());
        RenderMovingSlide(slide, ms, background_, *bitmap);
        return bitmap;
    }

    // Renders the view, at its client size and with its current picture, into a new bitmap.
    std::shared_ptr<const gdi::Bitmap> Appearance() {
        auto bitmap = std::make_shared<gdi::Bitmap>();
        view_.RenderAppearance(*bitmap);
        return bitmap;
    }

    host::FakeHost host_;
    NoPresenter presenter_;
    PictureView view_{host_, presenter_};
    OffscreenOwner owner_;
    RandomGenerator random_;
    fx::TTransitionEffects engine_;
    OffscreenOwner coverageOwner_;
    RandomGenerator coverageRandom_;
    fx::TTransitionEffects coverageEngine_;
    gdi::Color background_;
    MovingSlide moving_, previousMoving_;
    std::shared_ptr<const gdi::Bitmap> previousStill_;
    bool movingTransition_ = false;
    uint32_t seed_;
    // -1 means no step has been drawn in the current transition; both engines share it, because
    // only one runs at a time.
    int32_t drawn_ = -1;
    std::shared_ptr<const gdi::Bitmap> current_, frame_;
};

// The plan is built in the initialiser list, before the checks. A length of 10000 ms at 30 fps
// gives 300 frames, numbered 0 to 299.
FixedRateShow::FixedRateShow(const ShowContent& content, int width, int height, int fps,
                             uint32_t seed)
    : content_(content), fps_(fps), width_(width), height_(height), plan_(PlanShow(content, seed)) {
    if (width < 1 || height < 1) throw std::invalid_argument("an empty video size");
    if (fps < 1) throw std::invalid_argument("a frame rate below 1");
    lengthMs_ = ShowLengthMs(plan_);
    frameCount_ = FrameAtOrAfter(lengthMs_, fps_);
    renderer_ = std::make_unique<Renderer>(
        width, height, ColourOfPreference(content.preferences.background), seed);
}

FixedRateShow::~FixedRateShow() = default;

// Frame 45 at 30 fps is at 1500 ms.
double FixedRateShow::FrameMs(int64_t k) const {
    return static_cast<double>(k) * 1000.0 / fps_;
}

// A slide's picture is visible from its start, through its view, and through the next slide's
// transition, where it is the outgoing picture. With start 0, next start 4500 and next transition
// 1000 this gives 5500. The last slide gets only its own transition and view. The span times the
// slide's motion.
int64_t FixedRateShow::VisibleMs(int index) const {
    const size_t i = static_cast<size_t>(index);
    if (i + 1 < plan_.size()) return plan_[i + 1].startMs + plan_[i + 1].transitionMs - plan_[i].startMs;
    return plan_[i].transitionMs + plan_[i].viewMs;
}

// Ends any running transition first, because Enter rebinds the engines. transitionFrame0_ is the
// first frame at or after the slide's start.
void FixedRateShow::EnterSlide(int index) {
    if (inTransition_) renderer_->EndTransition();
    slide_ = index;
    const PlannedSlide& s = plan_[static_cast<size_t>(index)];
    transitionFrame0_ = FrameAtOrAfter(s.startMs, fps_);
    std::shared_ptr<const imaging::Picture> picture = content_.pictureAt(index);
    MovingSlide moving;
    // Motion is computed only for a non-empty picture; otherwise it stays as MovingSlide
    // constructs it.
    if (picture && !picture->Empty())
        moving.motion = MotionOfSlide(content_.slides, index, picture->Width(), picture->Height(),
                                      width_, height_);
    moving.picture = picture;
    moving.startMs = static_cast<double>(s.startMs);
    moving.spanMs = static_cast<double>(VisibleMs(index));
    inTransition_ = renderer_->Enter(std::move(picture), s.effect, s.transitionMs, std::move(moving));
}

std::shared_ptr<const gdi::Bitmap> FixedRateShow::NextFrame() {
    // nullptr once every frame has been returned.
    if (next_ >= frameCount_) return nullptr;
    const int64_t k = next_++;
    // Enters every slide whose first frame is not after k. Slides shorter than one frame are
    // entered and left within a single call, and only the last of them is shown.
    while (slide_ + 1 < static_cast<int>(plan_.size()) &&
           FrameAtOrAfter(plan_[static_cast<size_t>(slide_ + 1)].startMs, fps_) <= k)
        EnterSlide(slide_ + 1);
    if (inTransition_) {
        // Whole milliseconds from the transition's first frame: 15 frames at 30 fps is 500 ms. The
        // count starts at that frame rather than at the exact start time, so the first frame
        // always draws elapsed 0.
        const int64_t elapsed = (k - transitionFrame0_) * 1000 / fps_;
        if (elapsed < plan_[static_cast<size_t>(slide_)].transitionMs)
            return renderer_->TransitionFrame(elapsed, FrameMs(k));
        // Once elapsed reaches transitionMs the engine ends, and this frame and later ones show
        // the new picture's appearance.
        renderer_->EndTransition();
        inTransition_ = false;
    }
    return renderer_->Current(FrameMs(k));
}

}  // namespace qv::playback
