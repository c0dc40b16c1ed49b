// "Create EXE...": the slideshow as a standalone program, the stub and the
// player from the editor's folder around the package.
#include <QLabel>
#include <QProgressBar>

#include "common/executable.h"
#include "common/export_targets.h"
#include "common/package.h"
#include "common/work_folders.h"
#include "editor/core/command_texts.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {

// The filter is every export target's dialog filter joined by '|', so the filter index the save
// dialog returns is that target's position in ExportTargets().
FileDialogSetup SaveExeDialog() {
    FileDialogSetup setup{"", "", "My Slideshow", false, false};
    for (const ExportTargetInfo& target : ExportTargets()) {
        if (!setup.filter.empty()) setup.filter += '|';
        setup.filter += target.dialogFilter;
    }
    return setup;
}

void TSlideshowForm::bt_CreateExeClick() {
    if (timeline_.Empty()) {
        SetStatus(kNothingToExport);
        return;
    }
    const std::optional<EditorDialogs::SavedFile> saved =
        dialogs_.SaveFileWithFilter(SaveExeDialog());
    if (!saved) return;
    const auto& targets = ExportTargets();
    // An index out of range falls back to the first target: -1, or 5 with three targets, both give
    // 0.
    const ExportTargetInfo& target =
        targets.at(saved->filter >= 0 && static_cast<size_t>(saved->filter) < targets.size()
                       ? static_cast<size_t>(saved->filter)
                       : 0);
    const std::string output = WithTargetExtension(target, saved->path);
    // The status text is kept so that it can be restored after assembling.
    const std::string before = Panel5->text().toStdString();
    const std::string work = WorkFolder();
    EnsurePackageFolders(work);
    // Pending events are processed before the package is written.
    host_.ProcessMessages();
    try {
        WritePackageTo(work + kExportPackageName);
    } catch (...) {
        SetStatus("");
        throw;
    }
    SetStatus("Create .EXE file...");
    std::string message;
    try {
        // Assembling returns the text shown to the user; if it throws, the former status comes
        // back first.
        message = target.assemble(services_.programFolder, work, output);
    } catch (...) {
        SetStatus(before);
        throw;
    }
    host_.ShowMessage(message);
    // Whatever the outcome, the status line is as the command found it.
    SetStatus(before);
}

}  // namespace qv::editor
