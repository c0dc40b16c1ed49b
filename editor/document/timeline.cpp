/*
 * Keeps the time line's entries, a sorted selection and a current entry. Each entry holds a
 * source, its size as shown, captions, a slide line and version numbers per turn. Pictures live in
 * the shared PictureCache: appending or replacing puts the picture there under its new source, and
 * PictureAt fetches it back. Removing and moving rebuild the entry vector and the selection
 * together. The free functions compute captions, drop positions and thumbnail sizes, shorten
 * captions and delete files by mask.
 */
#include "editor/document/timeline.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "common/paths.h"

namespace qv::document {

bool Timeline::IsSelected(int index) const {
    // Relies on selected_ being sorted and free of duplicates, which every method that sets it
    // keeps.
    return std::binary_search(selected_.begin(), selected_.end(), index);
}

void Timeline::Select(int index) {
    // An index out of range clears the selection rather than keeping the old one.
    if (index < 0 || index >= Count()) {
        ClearSelection();
        return;
    }
    selected_ = {index};
    current_ = index;
}

void Timeline::SetSelection(std::vector<int> indices, int current) {
    // Sort, drop duplicates, then drop indices out of range: {3, 1, 3, 9} with 5 entries becomes
    // {1, 3}.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [&](int i) { return i < 0 || i >= Count(); }),
                  indices.end());
    selected_ = std::move(indices);
    // The current entry is kept only when it is selected, otherwise -1.
    current_ = IsSelected(current) ? current : -1;
}

void Timeline::ClearSelection() {
    selected_.clear();
    current_ = -1;
}

void Timeline::Append(imaging::LoadedPicture loaded) {
    auto picture = std::make_shared<const imaging::Picture>(std::move(loaded.picture));
    SourcePtr source = PictureSource::OfPicture(*picture);
    // The decoded picture goes into the cache before the entry refers to it, so the first
    // PictureAt need not inflate it.
    cache_->Put(*source, picture);
    AppendSource(std::move(source), std::move(loaded.params), picture->Width(), picture->Height(),
                 false);
}

void Timeline::AppendSource(SourcePtr source, imaging::EncoderParams params, int width, int height,
                            bool unreadable) {
    Entry e;
    e.source = std::move(source);
    e.params = std::move(params);
    e.width = width;
    e.height = height;
    e.unreadable = unreadable;
    // Each new stored picture gets a fresh version; turnVersions, indexed by the turn count 0..3,
    // remembers the version given to each turn.
    e.version = nextVersion_++;
    e.turnVersions[static_cast<size_t>(e.source->QuarterTurns())] = e.version;
    entries_.push_back(std::move(e));
}

std::shared_ptr<const imaging::Picture> Timeline::PictureAt(int index) const {
    return cache_->Get(*At(index).source);
}

void Timeline::CaptionEntries(const std::vector<std::string>& names) {
    for (int i = 0; i < Count(); ++i) {
        Entry& e = entries_[static_cast<size_t>(i)];
        // Frames are numbered from 1; entries beyond the names get an empty bottom caption.
        e.topCaption = "Frame " + std::to_string(i + 1);
        e.infoCaption = InfoCaption(e.width, e.height);
        e.bottomCaption =
            static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : std::string();
    }
}

void Timeline::RenumberEntries() {
    for (int i = 0; i < Count(); ++i)
        entries_[static_cast<size_t>(i)].topCaption = "Frame " + std::to_string(i + 1);
}

std::vector<std::string> Timeline::BottomCaptions() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.bottomCaption);
    return names;
}

void Timeline::RemoveSelected(const std::string& imagesFolder) {
    // Nothing happens without a current entry, even with a selection.
    if (current_ < 0 || selected_.empty()) return;
    const std::string folder = WithTrailingSlash(imagesFolder);
    for (int i : selected_) {
        const std::string name = BareFileName(entries_[static_cast<size_t>(i)].bottomCaption);
        // The caption is reduced to a bare name, and empty, "." and ".." are skipped, so the
        // folder itself is never passed to unlink.
        if (!name.empty() && name != "." && name != "..") ::unlink((folder + name).c_str());
    }
    // The first entry after the current one that stays, in the old order.
    std::optional<int> keep;
    for (int i = current_ + 1; i < Count() && !keep; ++i)
        if (!IsSelected(i)) keep = i;
    int newIndexOfKeep = -1;
    std::vector<Entry> remaining;
    for (int i = 0; i < Count(); ++i) {
        if (IsSelected(i)) continue;
        // Where the kept entry lands in the new order.
        if (keep && *keep == i) newIndexOfKeep = static_cast<int>(remaining.size());
        remaining.push_back(std::move(entries_[static_cast<size_t>(i)]));
    }
    entries_ = std::move(remaining);
    if (entries_.empty())
        ClearSelection();
    else
        Select(newIndexOfKeep >= 0 ? newIndexOfKeep : Count() - 1);
}

void Timeline::RemoveAll(const std::string& imagesFolder) {
    // DeleteMatchingFiles treats "*.*" as every file, even names without a dot.
    DeleteMatchingFiles(WithTrailingSlash(imagesFolder) + "*.*");
    entries_.clear();
    cache_->Clear();
    ClearSelection();
}

void Timeline::Clear() {
    entries_.clear();
    cache_->Clear();
    ClearSelection();
}

void Timeline::SetSlideSettings(int index, SlideSettings settings) {
    entries_.at(static_cast<size_t>(index)).slide.settings = std::move(settings);
}

void Timeline::SetSlideLine(int index, SlideLine line) {
    entries_.at(static_cast<size_t>(index)).slide = std::move(line);
}

void Timeline::ApplyToSelected(const SlideSettings& settings) {
    for (int index : selected_) {
        SlideSettings& s = entries_.at(static_cast<size_t>(index)).slide.settings;
        // Each entry's unknown fields survive the assignment, so fields this code does not
        // understand are not lost.
        std::vector<std::string> unknown = std::move(s.unknownFields);
        s = settings;
        s.unknownFields = std::move(unknown);
    }
}

void Timeline::SetEveryViewTime(int32_t tenths) {
    for (Entry& entry : entries_) entry.slide.settings.viewTenths = tenths;
}

SlideSettingsList Timeline::SlideList(SlideSettingsList showWide) const {
    // The slide lines are replaced by the entries' own, in order; the other show-wide settings
    // pass through.
    showWide.slides.clear();
    for (const Entry& entry : entries_) showWide.slides.push_back(entry.slide);
    // Trailing pictures without settings or a read line need no line.
    while (!showWide.slides.empty() && !showWide.slides.back().readText &&
           showWide.slides.back().settings == SlideSettings{})
        showWide.slides.pop_back();
    return showWide;
}

void Timeline::ReplacePicture(int index, imaging::Picture picture) {
    auto shared = std::make_shared<const imaging::Picture>(std::move(picture));
    ReplaceEdited(index, PictureSource::OfPicture(*shared), shared);
}

void Timeline::ReplaceEdited(int index, SourcePtr edited,
                             std::shared_ptr<const imaging::Picture> picture) {
    Entry& e = entries_.at(static_cast<size_t>(index));
    e.width = picture->Width();
    e.height = picture->Height();
    // Cached under the new source, so its first load needs no inflating.
    cache_->Put(*edited, std::move(picture));
    e.source = std::move(edited);
    e.version = nextVersion_++;
    // Versions of earlier turns described the old picture, so they are forgotten.
    e.turnVersions = {};
    e.turnVersions[static_cast<size_t>(e.source->QuarterTurns())] = e.version;
    // The size caption is refreshed only for an entry that already has one.
    if (!e.infoCaption.empty())
        e.infoCaption = InfoCaption(e.width, e.height);
}

void Timeline::TurnEntry(int index, int quarterTurns) {
    Entry& e = entries_.at(static_cast<size_t>(index));
    e.source = e.source->Turned(quarterTurns);
    // An odd count swaps the sides; -1 % 2 is -1, so counter-clockwise turns swap as well.
    if (quarterTurns % 2 != 0) std::swap(e.width, e.height);
    uint64_t& version = e.turnVersions[static_cast<size_t>(e.source->QuarterTurns())];
    // A turn reached for the first time gets a new version; coming back reuses the old one.
    // Version 7 at turn 0, then +1 gives turn 1 version 8, then -1 gives 7 again.
    if (version == 0) version = nextVersion_++;
    e.version = version;
    // A turn swaps the sides: the size caption follows the picture.
    if (!e.infoCaption.empty())
        e.infoCaption = InfoCaption(e.width, e.height);
}

void Timeline::MoveSelectedTo(int target) {
    if (selected_.empty()) return;
    // target is an insertion position between entries, 0..Count, in the old numbering.
    target = std::clamp(target, 0, Count());
    // Work on a list of entry numbers in which a moved entry leaves a hole.
    constexpr int kHole = -1;
    std::vector<int> order(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) order[static_cast<size_t>(i)] = i;
    for (size_t k = 0; k < selected_.size(); ++k) {
        auto at = std::find(order.begin(), order.end(), selected_[k]);
        *at = kHole;
        // Holes keep the old positions in place, so target+k still counts in the old numbering and
        // the moved entries land together in ascending order. Example: 5 entries, {0, 1} to 4
        // gives 2, 3, 0, 1, 4.
        order.insert(order.begin() + std::min<size_t>(target + k, order.size()), selected_[k]);
    }
    order.erase(std::remove(order.begin(), order.end(), kHole), order.end());

    std::vector<Entry> moved;
    std::vector<int> newSelection;
    for (size_t i = 0; i < order.size(); ++i) {
        // IsSelected still reads the old selection, with old numbers, while newSelection collects
        // new positions in ascending order.
        if (IsSelected(order[i])) newSelection.push_back(static_cast<int>(i));
        moved.push_back(std::move(entries_[static_cast<size_t>(order[i])]));
    }
    entries_ = std::move(moved);
    selected_ = newSelection;
    // The selection is not empty here, so front() exists; the first moved entry becomes current.
    current_ = newSelection.front();
}

std::string InfoCaption(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

int DropTargetIndex(int x, int y, int scrollX, int scrollY, int gridWidth, int count) {
    // Cells are 204 pixels apart both ways. Column clamped to gridWidth; the result never exceeds
    // count. Example: x 450, y 210, gridWidth 4 give column 2, row 1, index 6.
    constexpr int kPitch = 200 + 4;
    int column = (x + scrollX) / kPitch;
    const int row = (y + scrollY) / kPitch;
    if (gridWidth > 0 && column > gridWidth) column = gridWidth;
    return std::min(column + row * gridWidth, count);
}

Size ThumbnailSize(int pw, int ph, int aw, int ah) {
    // Any side that is zero or negative gives 1 x 1.
    if (pw <= 0 || ph <= 0 || aw <= 0 || ah <= 0) return {1, 1};
    // Exact rational arithmetic: the side that limits the factor fills the
    // area exactly, the other is truncated.
    if (int64_t{aw} * ph <= int64_t{ah} * pw)
        return {aw, static_cast<int>(std::max<int64_t>(1, int64_t{ph} * aw / pw))};
    return {static_cast<int>(std::max<int64_t>(1, int64_t{pw} * ah / ph)), ah};
}

std::string ShortenCaption(const std::string& text,
                           const std::function<bool(const std::string&)>& fits) {
    std::string rest = text, shown = text;
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx).
    auto codePoints = [](const std::string& s) {
        return std::count_if(s.begin(), s.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // Drops one code point from the front at a time, behind "...", until it fits or one code point
    // is left; that last result may still not fit.
    while (!fits(shown) && codePoints(rest) >= 2) {
        size_t next = 1;
        // Continuation bytes go with their lead byte, so a character is never split.
        while (next < rest.size() && (static_cast<unsigned char>(rest[next]) & 0xC0) == 0x80)
            ++next;
        rest.erase(0, next);
        shown = "..." + rest;
    }
    return shown;
}

void DeleteMatchingFiles(const std::string& pathWithMask) {
    const size_t slash = pathWithMask.rfind('/');
    std::string folder = slash == std::string::npos ? "" : pathWithMask.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? pathWithMask : pathWithMask.substr(slash + 1);
    // The folder keeps its trailing slash; a bare mask is taken from the current folder.
    if (folder.empty()) folder = "./";
    if (mask.empty()) mask = "*.*";
    // "*.*" and "*" mean every file; any other mask is matched case-insensitively with
    // FNM_CASEFOLD.
    const bool all = mask == "*.*" || mask == "*";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (dirent* e = ::readdir(dir.get())) {
        const std::string path = folder + e->d_name;
        struct stat st {};
        // lstat makes a symbolic link count as itself and be unlinked itself; directories, "." and
        // ".." among them, are skipped.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (all || ::fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) == 0) ::unlink(path.c_str());
    }
}

}  // namespace qv::document
