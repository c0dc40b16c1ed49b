/*
 * Each preview step advances its own sample-picture index, picks an effect number and hands both
 * to ShowWithEffect, which drives the given view; the indices start at -1 and 1, and Reset returns
 * them there.
 */
#include "editor/core/effect_previews.h"

namespace qv::editor {

EffectPreviews::EffectPreviews(playback::PictureView& browserView,
                               playback::PictureView& slideshowView, const SamplePictures& pictures)
    : browserView_(browserView), slideshowView_(slideshowView), pictures_(pictures) {}

void EffectPreviews::Reset() {
    browserPicture_ = -1;
    slideshowPicture_ = 1;
}

void EffectPreviews::ShowWithEffect(playback::PictureView& view,
                                    const std::shared_ptr<const imaging::Picture>& picture,
                                    int effect, int durationMs) {
    // The capture comes before SetPicture, so it takes what the view showed, which is the picture
    // the effect runs from.
    view.CapturePrevious();
    view.SetPicture(picture);
    view.RunEffect(effect, durationMs);
    // Effect 0 (an unreadable or missing entry) runs nothing: show the
    // picture at once.
    if (!view.EffectRunning()) view.Refresh();
}

void EffectPreviews::PreviewBrowserEffect(const EffectLists& lists) {
    browserPicture_ = NextBrowserPicture(browserPicture_);
    // Browser index i holds line i + 1, so index 0 runs effect 1; with nothing selected (-1), 0
    // asks for no effect.
    const int effect = lists.BrowserSelected() >= 0 ? lists.BrowserSelected() + 1 : 0;
    ShowWithEffect(browserView_, pictures_[static_cast<size_t>(browserPicture_)], effect,
                   kBrowserPreviewMs);
}

void EffectPreviews::PreviewSlideshowEffect(EffectLists& lists, bool advance, bool randomEffect,
                                            int durationMs, RandomGenerator& random) {
    if (advance) lists.AdvancePreview(randomEffect, random);
    slideshowPicture_ = NextSlideshowPicture(slideshowPicture_);
    ShowWithEffect(slideshowView_, pictures_[static_cast<size_t>(slideshowPicture_)],
                   lists.PreviewEffectNumber(), durationMs);
}

}  // namespace qv::editor
