// The help panel, About, Help and the file association.
#include <QBuffer>
#include <QByteArray>

#include "editor/core/command_texts.h"
#include "editor/core/help_texts.h"
#include "editor/dialogs/about.h"
#include "editor/help_view.h"
#include "editor/icons.h"
#include "editor/slideshow_unit.h"
#include "platform/shell/association.h"
#include "platform/shell/open_document.h"

namespace qv::editor {

// The help document is looked for in the program folder.
inline constexpr const char* kHelpDocument = "quorvane_help.pdf";

void TSlideshowForm::ControlMouseEnter(const QString& component) {
    // A control without help text leaves the panel as it is.
    if (const HelpText* text = ControlHelpText(component.toStdString())) HelpView->ShowText(*text);
}

void TSlideshowForm::btnOpenImageMouseExit() {
    HelpView->ShowText(DefaultHelpText());
}

void TSlideshowForm::bt_AboutClick() {
    // About opens only when a box was supplied.
    if (services_.aboutBox) dialogs_.ShowModal(*services_.aboutBox);
}

void TSlideshowForm::bt_HelpClick() {
    const std::string path = services_.programFolder + kHelpDocument;
    // Only the missing program is reported; any other failure shows nothing.
    if (shell::OpenDocument(path) == shell::OpenResult::kNoAssociation)
        dialogs_.ShowWarning("Warning", NoPdfViewerWarning(path));
}

void TSlideshowForm::btnAssociateClick() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The 128-pixel program icon is encoded as PNG bytes in memory and passed as the icon of the
    // "qv2" association.
    ProgramIcon(128).save(&buffer, "PNG");
    shell::AssociateExtension("qv2", services_.programPath, png.toStdString());
}

}  // namespace qv::editor
