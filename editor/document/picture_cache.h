#pragma once
// Full pictures decoded on demand, kept within a memory budget: the least
// recently used ones go first. The working picture, the run, the dialogs
// and saving all take their pictures from here; a caller holding a picture
// keeps it alive after the cache let it go. Safe to use from any thread.
//
// Pictures are kept per stored picture and turn (a source's BaseId() and
// QuarterTurns()): every source of the same stored picture and turn gives the
// same pixels. A picture asked for in a turn that is not kept is turned from
// another turn of it that is, which is much cheaper than decoding it again.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "editor/document/picture_source.h"

namespace qv::document {

class PictureCache {
  public:
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

    explicit PictureCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // The source's full picture, turned from a kept turn of it or decoded
    // when it is not kept.
    std::shared_ptr<const imaging::Picture> Get(const PictureSource& source);
    // The kept picture of a source, without decoding (null when not kept).
    std::shared_ptr<const imaging::Picture> Peek(const PictureSource& source);
    // The same, else another kept turn of it turned as the source is (that
    // one is not kept); null when no turn of it is kept.
    std::shared_ptr<const imaging::Picture> PeekOrTurn(const PictureSource& source);
    // Some kept turn of the source's picture and the clockwise quarter turns
    // that make the source's picture of it (0 when it is the source's own);
    // the source's picture, decoded and kept, when none is.
    std::pair<std::shared_ptr<const imaging::Picture>, int> GetAnyTurn(const PictureSource& source);
    // The same without decoding: null when no turn is kept.
    std::pair<std::shared_ptr<const imaging::Picture>, int> PeekAnyTurn(const PictureSource& source);
    // Keeps a picture already at hand (an edit's result) for its source.
    void Put(const PictureSource& source, std::shared_ptr<const imaging::Picture> picture);
    void Clear();

    std::size_t Budget() const { return budget_; }
    std::size_t HeldBytes() const;

  private:
    struct Item {
        uint64_t key;
        std::shared_ptr<const imaging::Picture> picture;
    };
    static uint64_t KeyOf(uint64_t baseId, int turns) { return baseId * 4 + uint64_t(turns); }
    std::shared_ptr<const imaging::Picture> PeekLocked(uint64_t key);
    // A kept turn of the source's picture and the turns from it to the
    // source's own (null when none is kept).
    std::pair<std::shared_ptr<const imaging::Picture>, int> AnyTurnLocked(
        const PictureSource& source);
    void InsertLocked(uint64_t key, std::shared_ptr<const imaging::Picture> picture);

    const std::size_t budget_;
    mutable std::mutex mutex_;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<uint64_t, std::list<Item>::iterator> index_;
    std::size_t held_ = 0;
};

}  // namespace qv::document
