#pragma once
// The dialogs of the editor on Qt.
#include "editor/editor_dialogs.h"

class QWidget;

namespace qv::editor {

class QtDialogs final : public EditorDialogs {
  public:
    std::optional<int32_t> ChooseColor(int32_t current) override;
    std::vector<std::string> OpenFiles(const FileDialogSetup& setup) override;
    std::optional<std::string> SaveFile(const FileDialogSetup& setup) override;
    std::optional<SavedFile> SaveFileWithFilter(const FileDialogSetup& setup) override;
    void ShowWarning(const std::string& title, const std::string& text) override;
    SaveChangesAnswer AskSaveChanges() override;
    void ShowModal(QDialog& dialog) override;
};

// "Name (*.a)|*.a|Other (*.b)|*.b" as Qt's filter list "Name (*.a);;Other (*.b)".
std::string QtFilterList(const std::string& pipeFilter);

}  // namespace qv::editor
