#pragma once
// The two live previews of the Slideshow page: the browser preview shows
// the selected browser effect on sample pictures 0 and 1 in turn, always for
// 1000 ms; the slideshow effect preview walks through the chosen effects on
// sample pictures 2 and 3 with the slideshow's own transition duration.
#include <array>
#include <memory>

#include "editor/core/effect_lists.h"
#include "platform/imaging/picture.h"
#include "playback/picture_view.h"

namespace qv::editor {

using SamplePictures = std::array<std::shared_ptr<const imaging::Picture>, 4>;

inline constexpr int kBrowserPreviewMs = 1000;

// The next sample picture of each preview: -1, 0, 1, 0, 1 ... and 1, 2, 3, 2 ...
inline int NextBrowserPicture(int index) {
    return index + 1 > 1 ? 0 : index + 1;
}
inline int NextSlideshowPicture(int index) {
    return index + 1 > 3 ? 2 : index + 1;
}

class EffectPreviews {
  public:
    // The views and pictures must outlive the previews.
    EffectPreviews(playback::PictureView& browserView, playback::PictureView& slideshowView,
                   const SamplePictures& pictures);

    // One browser step: the next picture, brought in by the selected browser
    // effect (none when nothing is selected).
    void PreviewBrowserEffect(const EffectLists& lists);
    // One slideshow effect step; with advance the preview position moves on
    // first (at random when randomEffect is on).
    void PreviewSlideshowEffect(EffectLists& lists, bool advance, bool randomEffect, int durationMs,
                                RandomGenerator& random = ProgramRandom());

    // Back to the start: picture indices -1 and 1.
    void Reset();
    int BrowserPicture() const { return browserPicture_; }
    int SlideshowPicture() const { return slideshowPicture_; }

  private:
    static void ShowWithEffect(playback::PictureView& view,
                               const std::shared_ptr<const imaging::Picture>& picture, int effect,
                               int durationMs);

    playback::PictureView& browserView_;
    playback::PictureView& slideshowView_;
    const SamplePictures& pictures_;
    int browserPicture_ = -1;
    int slideshowPicture_ = 1;
};

}  // namespace qv::editor
