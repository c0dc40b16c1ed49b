#pragma once
// Whether the slideshow holds work that is not saved, and what the window
// title says about it.
//
// A change is any difference from the slideshow as it was last saved,
// opened or cleared: its pictures (added, removed, moved, turned, edited),
// the effects for the slideshow, the play list and the playback
// preferences. Selections and previews change nothing. Comparing content
// rather than counting edits means a change undone by hand is no change.
#include <cstdint>
#include <string>
#include <vector>

#include "common/preferences.h"

namespace qv::editor {

// What a package keeps of the slideshow.
struct DocumentContent {
    std::vector<uint64_t> pictures;  // one version per time-line entry, in order
    std::vector<std::string> effects;
    std::vector<std::string> songs;
    PlaybackPreferences preferences;
    std::vector<std::string> slides{};  // the pictures' own settings as written
    bool operator==(const DocumentContent&) const = default;
};

enum class SaveChangesAnswer { kSave, kDiscard, kCancel };

inline constexpr const char* kSaveChangesPrompt = "Save changes to the slideshow?";

class DocumentState {
  public:
    // The slideshow now matches the package at `packagePath` (empty: a new
    // slideshow that is stored nowhere).
    void MarkClean(DocumentContent content, std::string packagePath);

    bool Modified(const DocumentContent& current) const { return !(current == clean_); }
    // Clear All, Open, a dropped package and closing the window ask first
    // when there are changes that Save can keep: a slideshow without
    // pictures cannot be saved, so there is nothing to ask about.
    bool AsksToSave(const DocumentContent& current) const {
        return Modified(current) && !current.pictures.empty();
    }
    const std::string& PackagePath() const { return packagePath_; }

    // "Quorvane 2.1" for a new, unchanged slideshow; otherwise the
    // package's file name (or "Untitled") after a "*" while modified:
    // "*Holiday.qv2 - Quorvane 2.1".
    std::string WindowTitle(const DocumentContent& current) const;

  private:
    DocumentContent clean_;
    std::string packagePath_;
};

// Whether the command that asked goes on: Discard goes on, Cancel stops,
// Save goes on only when the save left nothing unsaved (a cancelled save
// dialog stops the command).
bool ProceedsAfter(SaveChangesAnswer answer, bool nothingUnsaved);

// The program's name and version, as every title shows it.
std::string ProgramTitle();

}  // namespace qv::editor
