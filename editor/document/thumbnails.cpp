/*
 * Makes thumbnails from two kinds of stored picture. For a file's page, the decoder's reduced
 * picture is kept per base id and longest area side, in a list ordered by recent use and bounded
 * by a byte budget. For an edit, the picture comes from the shared picture cache, in any kept
 * turn. FromPicture then turns and scales whichever picture was found in one step to
 * ThumbnailSize. Make may decode; MakeAtOnce only uses what is kept; Prepare fills the list ahead
 * of time.
 */
#include "editor/document/thumbnails.h"

#include <algorithm>
#include <tuple>

#include "editor/document/timeline.h"
#include "platform/imaging/operations.h"

namespace qv::document {

namespace {

// The longer area side, at least 1, so a zero area still asks for a 1-pixel reduced picture.
int MaxSide(int areaWidth, int areaHeight) {
    return std::max(1, std::max(areaWidth, areaHeight));
}

}  // namespace

std::shared_ptr<const imaging::Picture> ThumbnailMaker::KeptReducedOf(const PictureSource& source,
                                                                      int maxSide) {
    std::lock_guard lock(mutex_);
    // Keyed by base id and size only, so every turn of a page shares one reduced picture, while
    // different area sizes keep separate ones.
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->baseId == source.BaseId() && it->maxSide == maxSide) {
            // splice keeps `it` valid, so its picture can be returned after the move to the front.
            kept_.splice(kept_.begin(), kept_, it);
            return it->picture;
        }
    return nullptr;
}

std::shared_ptr<const imaging::Picture> ThumbnailMaker::ReducedOf(const PictureSource& source,
                                                                  int maxSide) {
    if (auto kept = KeptReducedOf(source, maxSide)) return kept;
    // Decoded outside the lock, so the other workers go on meanwhile.
    auto picture =
        std::make_shared<const imaging::Picture>(source.LoadReducedUnturned(maxSide));
    const std::size_t size = picture->SizeBytes();
    std::lock_guard lock(mutex_);
    // A picture larger than the whole budget is returned but not kept, so it does not push
    // everything else out.
    if (size > budget_) return picture;
    // Drop least recently used pictures from the back until the new one fits.
    while (!kept_.empty() && held_ + size > budget_) {
        held_ -= kept_.back().picture->SizeBytes();
        kept_.pop_back();
    }
    kept_.push_front({source.BaseId(), maxSide, picture});
    held_ += size;
    return picture;
}

imaging::Picture ThumbnailMaker::FromPicture(const imaging::Picture& from, int turns, int width,
                                             int height, int areaWidth, int areaHeight) {
    if (from.Empty()) return {};
    const Size size = ThumbnailSize(width, height, areaWidth, areaHeight);
    return imaging::ResampleTurned(from, turns, size.width, size.height);
}

imaging::Picture ThumbnailMaker::Make(const PictureSource& source, int width, int height,
                                      int areaWidth, int areaHeight) {
    if (source.GetKind() == PictureSource::Kind::Edited) {
        // The kept turn, plus the turns from it to the source's own; the picture is decoded only
        // when no turn is kept.
        const auto [picture, turns] = pictures_->GetAnyTurn(source);
        return FromPicture(*picture, turns, width, height, areaWidth, areaHeight);
    }
    // A file's reduced picture is stored unturned, so the source's own turns are applied here.
    return FromPicture(*ReducedOf(source, MaxSide(areaWidth, areaHeight)), source.QuarterTurns(),
                       width, height, areaWidth, areaHeight);
}

std::optional<imaging::Picture> ThumbnailMaker::MakeAtOnce(const PictureSource& source, int width,
                                                           int height, int areaWidth,
                                                           int areaHeight) {
    std::shared_ptr<const imaging::Picture> from;
    // The source's turns apply to a file's reduced picture; for an edit, they are replaced by the
    // turns PeekAnyTurn reports.
    int turns = source.QuarterTurns();
    if (source.GetKind() == PictureSource::Kind::Edited)
        std::tie(from, turns) = pictures_->PeekAnyTurn(source);
    else
        from = KeptReducedOf(source, MaxSide(areaWidth, areaHeight));
    // Nothing kept: the caller has to fall back to Make off the event loop.
    if (!from) return std::nullopt;
    return FromPicture(*from, turns, width, height, areaWidth, areaHeight);
}

void ThumbnailMaker::Prepare(const PictureSource& source, int areaWidth, int areaHeight) {
    // Edits need no preparing, as they come from the picture cache.
    if (source.GetKind() == PictureSource::Kind::File)
        ReducedOf(source, MaxSide(areaWidth, areaHeight));
}

std::size_t ThumbnailMaker::HeldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace qv::document
