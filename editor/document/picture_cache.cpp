#include "editor/document/picture_cache.h"

namespace qv::document {

std::shared_ptr<const imaging::Picture> PictureCache::Peek(uint64_t sourceId) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(sourceId);
    if (found == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, found->second);
    return found->second->picture;
}

std::shared_ptr<const imaging::Picture> PictureCache::Get(const PictureSource& source) {
    if (auto kept = Peek(source.Id())) return kept;
    // Decoded outside the lock, so other threads go on meanwhile; two
    // threads asking for the same picture at once both decode it.
    auto picture = std::make_shared<const imaging::Picture>(source.Load());
    std::lock_guard lock(mutex_);
    auto found = index_.find(source.Id());
    if (found != index_.end()) return found->second->picture;
    InsertLocked(source.Id(), picture);
    return picture;
}

void PictureCache::Put(uint64_t sourceId, std::shared_ptr<const imaging::Picture> picture) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(sourceId);
    if (found != index_.end()) {
        held_ -= found->second->picture->SizeBytes();
        items_.erase(found->second);
        index_.erase(found);
    }
    InsertLocked(sourceId, std::move(picture));
}

void PictureCache::InsertLocked(uint64_t id, std::shared_ptr<const imaging::Picture> picture) {
    const std::size_t size = picture->SizeBytes();
    // A picture beyond the whole budget is not kept: its users hold it.
    if (size > budget_) return;
    while (!items_.empty() && held_ + size > budget_) {
        held_ -= items_.back().picture->SizeBytes();
        index_.erase(items_.back().id);
        items_.pop_back();
    }
    items_.push_front({id, std::move(picture)});
    index_[id] = items_.begin();
    held_ += size;
}

void PictureCache::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
    index_.clear();
    held_ = 0;
}

std::size_t PictureCache::HeldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace qv::document
