#pragma once
// Every dialog the main window opens goes through this interface, so tests
// script the answers and read what was asked. Plain message boxes go
// through the host (host::Host::ShowMessage).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/document_state.h"

class QDialog;

namespace qv::editor {

// A file dialog as the window configures it.
struct FileDialogSetup {
    std::string filter;         // "Slideshow File (*.qv2)|*.qv2" style
    std::string defaultSuffix;  // without the point, may be empty
    std::string initialName;
    bool multiple = false;
    bool confirmCreate = false;  // ask before creating a file that does not exist
};

class EditorDialogs {
  public:
    virtual ~EditorDialogs() = default;
    // The colour dialog opened with the current colour (red in the low byte);
    // nothing when cancelled.
    virtual std::optional<int32_t> ChooseColor(int32_t current) = 0;
    // Files picked in an open dialog; empty when cancelled.
    virtual std::vector<std::string> OpenFiles(const FileDialogSetup& setup) = 0;
    // The file picked in a save dialog; nothing when cancelled.
    virtual std::optional<std::string> SaveFile(const FileDialogSetup& setup) = 0;
    // The file picked in a save dialog with several filters, and the place
    // of the filter chosen (0 for the first); nothing when cancelled.
    struct SavedFile {
        std::string path;
        int filter = 0;
    };
    virtual std::optional<SavedFile> SaveFileWithFilter(const FileDialogSetup& setup) {
        std::optional<std::string> path = SaveFile(setup);
        if (!path) return std::nullopt;
        return SavedFile{*path, 0};
    }
    // A warning box with an exclamation icon and an OK button.
    virtual void ShowWarning(const std::string& title, const std::string& text) = 0;
    // "Save changes to the slideshow?" with Save, Discard and Cancel.
    virtual SaveChangesAnswer AskSaveChanges() = 0;
    // Shows one of the program's own windows modally.
    virtual void ShowModal(QDialog& dialog) = 0;
};

}  // namespace qv::editor
