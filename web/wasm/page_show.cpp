/*
 * Converts between the page's RGBA rows and the BGR pictures the playback code draws, and hands
 * those pictures to the slideshow run by index. SetPicture and SetPlaceholder fill a map keyed by
 * picture index, which PictureAt reads when the run asks. The view draws into CanvasFrame, whose
 * Present turns each bitmap into RGBA and marks it changed so the page copies it.
 */
#include "web/wasm/page_show.h"

#include "platform/imaging/operations.h"
#include "web/wasm/pixel_order.h"

namespace qv::web {

void CanvasFrame::Present(const gdi::Bitmap& bitmap) {
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (int y = 0; y < height_; ++y)
        BgrRowToRgba(bitmap.Row(y), rgba_.data() + static_cast<std::size_t>(y) * width_ * 4,
                     width_);
    changed_ = true;
}

// Members are built in declaration order, host_ and frame_ before view_ and view_ before run_, so
// each reference passed on points at a member that already exists.
PageShow::PageShow(ShowSettings settings, gdi::Color background)
    : settings_(std::move(settings)),
      view_(host_, frame_),
      run_(*this, view_, nullptr, host_, playback::RunOptions{true, false}) {
    view_.SetBackground(background);
}

void PageShow::SetPicture(int index, const uint8_t* rgba, int width, int height) {
    auto picture = std::make_shared<imaging::Picture>();
    picture->ResizeForOverwrite(width, height);
    for (int y = 0; y < height; ++y)
        RgbaRowToBgr(rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                     picture->Row(y), width);
    // Replaces any picture held at this index; shared_ptr keeps the old one alive while the run
    // still uses it.
    pictures_[index] = std::move(picture);
}

void PageShow::SetPlaceholder(int index) {
    pictures_[index] = std::make_shared<imaging::Picture>(imaging::PlaceholderPicture());
}

std::shared_ptr<const imaging::Picture> PageShow::PictureAt(int index) const {
    auto found = pictures_.find(index);
    // The page holds the clock until the next picture is decoded (or known
    // to be undecodable, then it gets the placeholder), so this is rare.
    if (found == pictures_.end()) return std::make_shared<imaging::Picture>();
    return found->second;
}

std::string PageShow::EffectEntry(int position) const {
    // at() throws std::out_of_range for a position past the effect list.
    return settings_.effectLines.at(static_cast<std::size_t>(position));
}

void PageShow::ShowStill(int index) {
    view_.SetPicture(HasPicture(index) ? PictureAt(index) : nullptr);
    view_.Refresh();
}

void PageShow::Play() {
    // Every run starts from the plain background.
    view_.ClearPicture();
    view_.Refresh();
    run_.StartRun();
}

}  // namespace qv::web
