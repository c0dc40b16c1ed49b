// "Web Page...": the slideshow as one web page that plays in any browser,
// written from the same package as "Create EXE..." and the page template
// from the editor's folder.
#include <QLabel>

#include <filesystem>
#include <string>

#include "common/executable.h"
#include "common/work_folders.h"
#include "editor/core/command_texts.h"
#include "editor/editor_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/web_page_options_dialog.h"
#include "web/export/page_export.h"

namespace qv::editor {

namespace {

const FileDialogSetup kSaveWebPageDialog{"Web page (*.html)|*.html", "html", "My Slideshow", false,
                                         false};

}  // namespace

void TSlideshowForm::bt_ExportWebPageClick() {
    if (timeline_.Empty()) {
        SetStatus(kNothingToExport);
        return;
    }
    // The reduce choice first; it stays chosen for the next export.
    WebPageOptionsDialog options(webReduce_, this);
    dialogs_.ShowModal(options);
    if (options.result() != QDialog::Accepted) return;
    webReduce_ = options.Reduce();
    const std::optional<std::string> output = dialogs_.SaveFile(kSaveWebPageDialog);
    if (!output) return;
    const std::string before = Panel5->text().toStdString();
    const std::string work = WorkFolder();
    EnsurePackageFolders(work);
    host_.ProcessMessages();
    // The package is only a step on the way: it goes, whatever the outcome.
    struct RemovePackage {
        std::string path;
        ~RemovePackage() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } package{work + kExportPackageName};
    try {
        WritePackageTo(package.path);
        SetStatus("Create web page...");
        web::ExportWebPage(package.path, services_.programFolder + web::kPageTemplateName, *output,
                           webReduce_, [this](int done, int total, const std::string&) {
                               SetStatus("Create web page... " + std::to_string(done) + " of " +
                                         std::to_string(total));
                               host_.ProcessMessages();
                           });
    } catch (...) {
        SetStatus(before);
        throw;
    }
    SetStatus(before);
    host_.ShowMessage("  File " + *output + " created");
}

}  // namespace qv::editor
