#pragma once
// The time line: the ordered pictures of the slideshow with their captions,
// encoder parameters and the selection. An entry keeps its picture's source
// (a page of a file, or an edited picture compressed); full pictures come
// through the time line's cache when they are needed. The strip widget draws it; the
// commands of the "Images" tab change it through these operations.
//
// Selection: a sorted set of entry indices and the current entry (the one
// the picture commands act on), which is one of them or -1 for none.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/slide_settings.h"
#include "editor/document/picture_cache.h"
#include "editor/document/picture_source.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/picture.h"

namespace qv::document {

struct Entry {
    SourcePtr source;
    imaging::EncoderParams params;
    int width = 0, height = 0;  // of the picture as shown
    // The file could not be read: the placeholder stands in for it.
    bool unreadable = false;
    std::string topCaption;     // "Frame " + position
    std::string infoCaption;    // "800 x 600"
    std::string bottomCaption;  // the file's name
    // The key of the cached thumbnail: a new number whenever the picture is
    // replaced or turned into a turn it did not have since, the number it
    // had when it is turned back (the same picture as before, so the same
    // thumbnail and no change to save).
    uint64_t version = 0;
    // The version of each quarter turn of the stored picture seen so far (0:
    // not yet).
    std::array<uint64_t, 4> turnVersions{};
    // The picture's own settings, which move with it.
    SlideLine slide;
};

class Timeline {
  public:
    // The cache keeps at most `cacheBudget` bytes of decoded pictures.
    explicit Timeline(std::size_t cacheBudget = PictureCache::kDefaultBudget)
        : cache_(std::make_shared<PictureCache>(cacheBudget)) {}

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    const Entry& At(int index) const { return entries_.at(static_cast<size_t>(index)); }
    const std::vector<Entry>& Entries() const { return entries_; }

    const std::vector<int>& Selected() const { return selected_; }
    int Current() const { return current_; }
    bool IsSelected(int index) const;
    // Makes `index` the only selected entry and the current one.
    void Select(int index);
    // Several entries; `current` must be one of them (or -1).
    void SetSelection(std::vector<int> indices, int current);
    void ClearSelection();

    // Appends one entry at the end (captions are set by CaptionEntries):
    // a picture at hand, kept as an edited source ...
    void Append(imaging::LoadedPicture loaded);
    // ... or a source with the size of its picture.
    void AppendSource(SourcePtr source, imaging::EncoderParams params, int width, int height,
                      bool unreadable = false);

    // The entry's full picture, from the cache (decoded when not kept).
    std::shared_ptr<const imaging::Picture> PictureAt(int index) const;
    PictureCache& Cache() const { return *cache_; }
    // The cache for work that may outlive the time line (worker jobs).
    std::shared_ptr<PictureCache> SharedCache() const { return cache_; }
    // One name per entry, in entry order: top "Frame i+1", info "W x H",
    // bottom the name (entries beyond the list get an empty name).
    void CaptionEntries(const std::vector<std::string>& names);
    // "Frame i+1" on every entry; the other captions stay.
    void RenumberEntries();
    // The bottom captions in entry order (the names list of an addition).
    std::vector<std::string> BottomCaptions() const;

    // Removes the selected entries, deleting each one's file of the same
    // name in `imagesFolder` (a package's numbered picture). Afterwards the
    // first entry after the former current one that stayed is selected, else
    // the last entry, else none. Does nothing without a current entry.
    void RemoveSelected(const std::string& imagesFolder);
    // Removes every entry and deletes the files (not the folders) directly
    // in `imagesFolder`.
    void RemoveAll(const std::string& imagesFolder);
    // Forgets every entry without touching any file (a project being
    // emptied or replaced). Versions keep growing, so no cached thumbnail
    // of a former entry is taken for a new one.
    void Clear();

    // Replaces the picture of an entry; its size caption follows the new
    // picture, the other captions and the parameters stay.
    void ReplacePicture(int index, imaging::Picture picture);
    // The same with the edited source already made (off the event loop) and
    // its picture, which the cache keeps.
    void ReplaceEdited(int index, SourcePtr edited,
                       std::shared_ptr<const imaging::Picture> picture);

    // Turns the picture of an entry clockwise by `quarterTurns` (negative:
    // counter-clockwise) without touching its stored picture; the sides and
    // the size caption follow.
    void TurnEntry(int index, int quarterTurns);

    // Gives entry `index` its own settings (a line read from a package keeps
    // its bytes unless the settings differ from what it gave).
    void SetSlideSettings(int index, SlideSettings settings);
    void SetSlideLine(int index, SlideLine line);
    // "Apply to selected": every selected entry takes the settings; the
    // fields of later versions each entry carries stay its own.
    void ApplyToSelected(const SlideSettings& settings);
    // Fit to Music: every entry gets the same own view time.
    void SetEveryViewTime(int32_t tenths);
    // `showWide` (its automatic motion) with every entry's settings in
    // entry order, for a package.
    SlideSettingsList SlideList(SlideSettingsList showWide) const;

    // Moves the selected entries, in their order, as one block in front of
    // the entry now at `target` (or to the end when target == Count()); the
    // selection follows them and the first of the block becomes current.
    void MoveSelectedTo(int target);

  private:
    std::vector<Entry> entries_;
    std::shared_ptr<PictureCache> cache_;
    std::vector<int> selected_;
    int current_ = -1;
    uint64_t nextVersion_ = 1;
};

// "W x H".
std::string InfoCaption(int width, int height);

// The index a drop at strip point (x, y) targets: cells of 200 + 4 pixels,
// the column capped at gridWidth (when above 0), never past the end.
int DropTargetIndex(int x, int y, int scrollX, int scrollY, int gridWidth, int count);

// A picture of pw x ph scaled into an area of aw x ah by the factor
// min(aw / pw, ah / ph) (small pictures grow too), each side truncated and
// at least 1.
struct Size {
    int width, height;
};
Size ThumbnailSize(int pw, int ph, int aw, int ah);

// A caption too wide for its cell loses leading characters, one at a time,
// with "..." in front, until it fits or fewer than 2 characters remain.
// Characters are UTF-8 code points.
std::string ShortenCaption(const std::string& text,
                           const std::function<bool(const std::string&)>& fits);

// Deletes the files directly in a folder whose names match a mask, given as
// one path "folder/mask" (an empty mask is "*.*", which matches every file;
// an empty folder is the current one). Failures are skipped silently.
void DeleteMatchingFiles(const std::string& pathWithMask);

}  // namespace qv::document
