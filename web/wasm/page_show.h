#pragma once
// The show as the page holds it: the run's settings and effect list, the
// pictures the page has decoded so far (a few at a time), the run view and
// the frame the page copies onto its canvas.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/picture.h"
#include "playback/picture_view.h"
#include "playback/slideshow_run.h"
#include "web/wasm/web_host.h"

namespace qv::web {

// The last appearance the view or its engine showed, as RGBA for the canvas.
class CanvasFrame final : public playback::ViewPresenter {
  public:
    void Present(const gdi::Bitmap& bitmap) override;
    const std::vector<uint8_t>& Pixels() const { return rgba_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // True once after each Present: the canvas needs a copy.
    bool TakeChanged() {
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

  private:
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
    bool changed_ = false;
};

struct ShowSettings {
    int viewTimeSeconds = 2;
    int durationMs = 1000;
    bool randomEffect = false;
    bool replay = false;
    int pictureCount = 0;
    std::vector<std::string> effectLines;
    SlideSettingsList slides;  // the pictures' own settings and automatic motion
};

class PageShow final : public playback::RunWindow {
  public:
    PageShow(ShowSettings settings, gdi::Color background);

    // Pictures as the page decoded them, RGBA rows top to bottom.
    void SetPicture(int index, const uint8_t* rgba, int width, int height);
    // A picture the page could not decode shows as the placeholder, as the
    // programs show an undecodable picture.
    void SetPlaceholder(int index);
    void ReleasePicture(int index) { pictures_.erase(index); }
    bool HasPicture(int index) const { return pictures_.count(index) != 0; }

    // The start screen: the picture at index fitted on the background.
    void ShowStill(int index);
    void Resize(int width, int height) { view_.SetClientSize(width, height); }
    void Play();
    void Key(char key) { run_.RunViewKeyPress(key); }
    void AdvanceTo(uint32_t now) { host_.AdvanceTo(now); }

    bool Running() const { return run_.Running(); }
    int SlideNumber() const { return run_.SlideNumber(); }
    bool EffectRunning() const { return view_.EffectRunning(); }
    int CurrentEffect() const { return run_.CurrentEffect(); }
    CanvasFrame& Frame() { return frame_; }
    WebHost& Host() { return host_; }

    // RunWindow
    int PictureCount() const override { return settings_.pictureCount; }
    std::shared_ptr<const imaging::Picture> PictureAt(int index) const override;
    int EffectEntryCount() const override { return static_cast<int>(settings_.effectLines.size()); }
    std::string EffectEntry(int position) const override;
    int ViewTimeSeconds() const override { return settings_.viewTimeSeconds; }
    int DurationMs() const override { return settings_.durationMs; }
    bool RandomEffectOn() const override { return settings_.randomEffect; }
    bool ReplayOn() const override { return settings_.replay; }
    SlideSettings SlideSettingsAt(int index) const override {
        return settings_.slides.At(static_cast<size_t>(index));
    }
    std::optional<uint32_t> AutoMotionSeed() const override {
        return settings_.slides.autoMotionSeed;
    }
    void EnterRunState() override {}
    void LeaveRunState() override {}

  private:
    ShowSettings settings_;
    WebHost host_;
    CanvasFrame frame_;
    playback::PictureView view_;
    playback::SlideshowRun run_;
    std::map<int, std::shared_ptr<const imaging::Picture>> pictures_;
};

}  // namespace qv::web
