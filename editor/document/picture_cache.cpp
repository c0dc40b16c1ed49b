/*
 * A least-recently-used cache of pictures, kept under a byte budget and keyed by a source's base
 * identity and its quarter turns. items_ holds the pictures most recent first, and index_ maps
 * each key to its place in the list. A request can be met from a copy at another turn, which is
 * then turned. Public methods take mutex_; the Locked helpers expect it to be held already.
 */
#include "editor/document/picture_cache.h"

#include "platform/imaging/operations.h"

namespace qv::document {

std::shared_ptr<const imaging::Picture> PictureCache::PeekLocked(uint64_t key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    // splice moves the item to the front without invalidating the iterator stored in index_.
    items_.splice(items_.begin(), items_, found->second);
    return found->second->picture;
}

// Returns the picture found and the quarter turns still needed to bring it to the source's turn.
std::pair<std::shared_ptr<const imaging::Picture>, int> PictureCache::AnyTurnLocked(
    const PictureSource& source) {
    // The source's own turn first, then the others.
    for (int k = 0; k < 4; ++k) {
        // For example, with a source at turn 1 and k = 2, it looks for kept turn 3 and returns (4
        // - 2) % 4 = 2 further turns.
        const int kept = (source.QuarterTurns() + k) % 4;
        if (auto picture = PeekLocked(KeyOf(source.BaseId(), kept)))
            return {std::move(picture), (4 - k) % 4};
    }
    return {nullptr, 0};
}

std::shared_ptr<const imaging::Picture> PictureCache::Peek(const PictureSource& source) {
    std::lock_guard lock(mutex_);
    return PeekLocked(KeyOf(source.BaseId(), source.QuarterTurns()));
}

std::shared_ptr<const imaging::Picture> PictureCache::PeekOrTurn(const PictureSource& source) {
    const auto kept = PeekAnyTurn(source);
    // A picture kept at another turn comes back as a freshly turned copy, which is not put into
    // the cache.
    if (!kept.first || kept.second == 0) return kept.first;
    return std::make_shared<const imaging::Picture>(imaging::Turned(*kept.first, kept.second));
}

std::pair<std::shared_ptr<const imaging::Picture>, int> PictureCache::PeekAnyTurn(
    const PictureSource& source) {
    std::lock_guard lock(mutex_);
    return AnyTurnLocked(source);
}

std::pair<std::shared_ptr<const imaging::Picture>, int> PictureCache::GetAnyTurn(
    const PictureSource& source) {
    auto kept = PeekAnyTurn(source);
    if (kept.first) return kept;
    // Nothing is kept at any turn, so Get loads the picture and stores it.
    return {Get(source), 0};
}

std::shared_ptr<const imaging::Picture> PictureCache::Get(const PictureSource& source) {
    const uint64_t key = KeyOf(source.BaseId(), source.QuarterTurns());
    const auto kept = PeekAnyTurn(source);
    if (kept.first && kept.second == 0) return kept.first;
    // Turned or decoded outside the lock, so other threads go on meanwhile;
    // two threads asking for the same picture at once both make it.
    auto picture = std::make_shared<const imaging::Picture>(
        kept.first ? imaging::Turned(*kept.first, kept.second) : source.Load());
    std::lock_guard lock(mutex_);
    // If another thread stored the key meanwhile, its picture is returned and this one dropped, so
    // users share a single copy.
    if (auto made = PeekLocked(key)) return made;
    InsertLocked(key, picture);
    return picture;
}

void PictureCache::Put(const PictureSource& source, std::shared_ptr<const imaging::Picture> picture) {
    const uint64_t key = KeyOf(source.BaseId(), source.QuarterTurns());
    std::lock_guard lock(mutex_);
    auto found = index_.find(key);
    if (found != index_.end()) {
        // The old picture's size is taken off first, so held_ counts only pictures still in the
        // list.
        held_ -= found->second->picture->SizeBytes();
        items_.erase(found->second);
        index_.erase(found);
    }
    InsertLocked(key, std::move(picture));
}

void PictureCache::InsertLocked(uint64_t key, std::shared_ptr<const imaging::Picture> picture) {
    const std::size_t size = picture->SizeBytes();
    // A picture beyond the whole budget is not kept: its users hold it.
    if (size > budget_) return;
    // Evicts from the back, the least recently used end. With a budget of 100, 90 held and a new
    // size of 30, it evicts until at most 70 remain.
    while (!items_.empty() && held_ + size > budget_) {
        held_ -= items_.back().picture->SizeBytes();
        index_.erase(items_.back().key);
        items_.pop_back();
    }
    items_.push_front({key, std::move(picture)});
    index_[key] = items_.begin();
    held_ += size;
}

void PictureCache::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
    index_.clear();
    // Only the cache's references are dropped; pictures still held elsewhere stay alive.
    held_ = 0;
}

std::size_t PictureCache::HeldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace qv::document
