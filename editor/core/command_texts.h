#pragma once
// Status texts of commands that have nothing to work on, or that finished
// somewhere the user may want to know.
#include <string>

namespace qv::editor {

inline constexpr const char* kNothingToRun = "Nothing to run: add pictures to the slideshow first.";
inline constexpr const char* kNothingToSave =
    "Nothing to save: add pictures to the slideshow first.";
inline constexpr const char* kNothingToExport =
    "Nothing to export: add pictures to the slideshow first.";

inline std::string SavedStatus(const std::string& path) {
    return "Slideshow saved to " + path;
}

// Help: no program on this desktop opens PDF files.
inline std::string NoPdfViewerWarning(const std::string& guide) {
    return "No PDF viewer is installed, so the help cannot be shown. The help is the file \"" +
           guide + "\": open it with another program.";
}

}  // namespace qv::editor
