// "Create EXE...": the slideshow as a standalone program, the stub and the
// player from the editor's folder around the package.
#include <QLabel>
#include <QProgressBar>

#include "common/executable.h"
#include "common/package.h"
#include "common/work_folders.h"
#include "editor/core/command_texts.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_CreateExeClick() {
    if (timeline_.Empty()) {
        SetStatus(kNothingToExport);
        return;
    }
    const std::optional<std::string> output = dialogs_.SaveFile(kSaveExeDialog);
    if (!output) return;
    const std::string before = Panel5->text().toStdString();
    const std::string work = WorkFolder();
    EnsurePackageFolders(work);
    host_.ProcessMessages();
    try {
        WritePackageTo(work + kExportPackageName);
    } catch (...) {
        SetStatus("");
        throw;
    }
    SetStatus("Create .EXE file...");
    const std::string message = AssembleExecutable(services_.programFolder, work, *output);
    host_.ShowMessage(message);
    // Whatever the outcome, the status line is as the command found it.
    SetStatus(before);
}

}  // namespace qv::editor
