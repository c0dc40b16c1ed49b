#pragma once
// Full pictures decoded on demand, kept within a memory budget: the least
// recently used ones go first. The working picture, the run, the dialogs
// and saving all take their pictures from here; a caller holding a picture
// keeps it alive after the cache let it go. Safe to use from any thread.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "editor/document/picture_source.h"

namespace qv::document {

class PictureCache {
  public:
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

    explicit PictureCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // The source's full picture, decoded when it is not kept.
    std::shared_ptr<const imaging::Picture> Get(const PictureSource& source);
    // The kept picture of a source, without decoding (null when not kept).
    std::shared_ptr<const imaging::Picture> Peek(uint64_t sourceId);
    // Keeps a picture already at hand (an edit's result) for its source.
    void Put(uint64_t sourceId, std::shared_ptr<const imaging::Picture> picture);
    void Clear();

    std::size_t Budget() const { return budget_; }
    std::size_t HeldBytes() const;

  private:
    struct Item {
        uint64_t id;
        std::shared_ptr<const imaging::Picture> picture;
    };
    void InsertLocked(uint64_t id, std::shared_ptr<const imaging::Picture> picture);

    const std::size_t budget_;
    mutable std::mutex mutex_;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<uint64_t, std::list<Item>::iterator> index_;
    std::size_t held_ = 0;
};

}  // namespace qv::document
