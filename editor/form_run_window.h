#pragma once
// The run's view of the main window: the time line, the chosen effects and
// the preferences it reads, and the change between editing and running
// (editing panel hidden, borderless maximised window, focus on the run view).
#include <QRect>

#include "playback/slideshow_run.h"

namespace qv::editor {

class TSlideshowForm;

class FormRunWindow final : public playback::RunWindow {
  public:
    explicit FormRunWindow(TSlideshowForm& form) : form_(form) {}

    int PictureCount() const override;
    std::shared_ptr<const imaging::Picture> PictureAt(int index) const override;
    int EffectEntryCount() const override;
    std::string EffectEntry(int position) const override;
    int ViewTimeSeconds() const override;
    int DurationMs() const override;
    bool RandomEffectOn() const override;
    bool ReplayOn() const override;
    SlideSettings SlideSettingsAt(int index) const override;
    std::optional<uint32_t> AutoMotionSeed() const override;
    void EnterRunState() override;
    void LeaveRunState() override;
    void SetPreviewTimersEnabled(bool enabled) override;

    bool InRunState() const { return running_; }
    const QRect& SavedBounds() const { return saved_; }

  private:
    TSlideshowForm& form_;
    QRect saved_;
    bool running_ = false;
};

}  // namespace qv::editor
