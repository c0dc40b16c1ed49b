#pragma once
// Thumbnails of time-line entries. A thumbnail is the entry's picture as
// shown (turned), scaled by nearest pixel to ThumbnailSize in the area: a
// file's page from its decoder's reduced picture fitting the area's longer
// side (as when the file was added), an edit from the edited picture itself.
// Both are made from the stored picture as it is and the entry's count of
// quarter turns, so an entry turned and turned back gets exactly the
// thumbnail it had. The reduced pictures are kept, within a budget, so a
// turn makes its thumbnail at once from the kept one: the cost is the
// thumbnail's own pixels, whatever the size of the picture.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "editor/document/picture_cache.h"
#include "editor/document/picture_source.h"

namespace qv::document {

class ThumbnailMaker {
  public:
    static constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;

    // Edits are taken from `pictures`, the time line's cache.
    explicit ThumbnailMaker(std::shared_ptr<PictureCache> pictures,
                            std::size_t budgetBytes = kDefaultBudget)
        : pictures_(std::move(pictures)), budget_(budgetBytes) {}

    // The thumbnail of a source whose picture is shown at width x height,
    // fitting areaWidth x areaHeight (empty when the picture is). Decodes what
    // is not kept: call it off the event loop. Safe from any thread.
    imaging::Picture Make(const PictureSource& source, int width, int height, int areaWidth,
                          int areaHeight);
    // The same when it needs no decoding (what it is made from is kept), at
    // once; nothing otherwise.
    std::optional<imaging::Picture> MakeAtOnce(const PictureSource& source, int width, int height,
                                               int areaWidth, int areaHeight);
    // Decodes and keeps the reduced picture of a file's page ahead of a turn.
    void Prepare(const PictureSource& source, int areaWidth, int areaHeight);

    std::size_t HeldBytes() const;

  private:
    struct Reduced {
        uint64_t baseId;
        int maxSide;
        std::shared_ptr<const imaging::Picture> picture;
    };
    // The page's reduced picture as stored (before its turns).
    std::shared_ptr<const imaging::Picture> ReducedOf(const PictureSource& source, int maxSide);
    std::shared_ptr<const imaging::Picture> KeptReducedOf(const PictureSource& source, int maxSide);
    // The thumbnail of `from` (the picture the source's is turned from by
    // `turns`), the source shown at width x height.
    static imaging::Picture FromPicture(const imaging::Picture& from, int turns, int width,
                                        int height, int areaWidth, int areaHeight);

    std::shared_ptr<PictureCache> pictures_;
    const std::size_t budget_;
    mutable std::mutex mutex_;
    std::list<Reduced> kept_;  // most recently used first
    std::size_t held_ = 0;
};

}  // namespace qv::document
