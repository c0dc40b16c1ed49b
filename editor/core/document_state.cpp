/*
 * Keeps the content and package path of the last save, open or clear, and builds the window title
 * by comparing them with the current content.
 */
#include "editor/core/document_state.h"

#include "quorvane_version.h"

namespace qv::editor {

std::string ProgramTitle() {
    return std::string("Quorvane ") + kVersion;
}

void DocumentState::MarkClean(DocumentContent content, std::string packagePath) {
    clean_ = std::move(content);
    packagePath_ = std::move(packagePath);
}

std::string DocumentState::WindowTitle(const DocumentContent& current) const {
    const bool modified = Modified(current);
    if (packagePath_.empty() && !modified) return ProgramTitle();
    // With no '/', npos + 1 wraps to 0 and the whole path stays; an empty path that is modified
    // gives "" here, so the title becomes "*Untitled - " plus the program title.
    std::string name = packagePath_.substr(packagePath_.find_last_of('/') + 1);
    if (name.empty()) name = "Untitled";
    return (modified ? "*" : "") + name + " - " + ProgramTitle();
}

bool ProceedsAfter(SaveChangesAnswer answer, bool nothingUnsaved) {
    switch (answer) {
        case SaveChangesAnswer::kDiscard:
            return true;
        case SaveChangesAnswer::kSave:
            return nothingUnsaved;
        case SaveChangesAnswer::kCancel:
            return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

}  // namespace qv::editor
