// Unsaved changes: the modified mark in the title and the question asked
// before the slideshow is cleared, replaced or closed.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>

#include "editor/core/command_texts.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"

namespace qv::editor {

// Gathers every part that counts as document content. The title mark and the save question compare
// this snapshot with the one stored by MarkClean.
DocumentContent TSlideshowForm::CurrentContent() const {
    DocumentContent content;
    for (const document::Entry& entry : timeline_.Entries())
        content.pictures.push_back(entry.version);
    content.effects = effects_.Chosen();
    content.songs = PlayListPaths();
    content.preferences = CurrentPreferences();
    content.slides = SlideMemberLines(SlideList());
    return content;
}

void TSlideshowForm::MarkClean(const std::string& packagePath) {
    document_.MarkClean(CurrentContent(), packagePath);
    RefreshTitle();
}

void TSlideshowForm::SavedTo(const std::string& path) {
    MarkClean(path);
    SetStatus(SavedStatus(path));
}

void TSlideshowForm::RefreshTitle() {
    const QString title = QString::fromStdString(document_.WindowTitle(CurrentContent()));
    // The title is set only when it differs.
    if (windowTitle() != title) setWindowTitle(title);
}

bool TSlideshowForm::MaySetSlideshowAside() {
    // When nothing needs saving, the slideshow may be set aside without asking.
    if (!document_.AsksToSave(CurrentContent())) return true;
    const SaveChangesAnswer answer = dialogs_.AskSaveChanges();
    // A save that fails throws and so ends the command that asked.
    if (answer == SaveChangesAnswer::kSave) bt_SaveSlideshowClick();
    // After Save, whether to proceed depends on the document no longer being modified.
    return ProceedsAfter(answer, !Modified());
}

void TSlideshowForm::SelectAllPictures() {
    if (timeline_.Empty()) return;
    // The selection holds every index: with 3 entries and no current one, it is {0, 1, 2} with 0
    // as current.
    std::vector<int> all(static_cast<size_t>(timeline_.Count()));
    for (int i = 0; i < timeline_.Count(); ++i) all[static_cast<size_t>(i)] = i;
    const int current = timeline_.Current() >= 0 ? timeline_.Current() : 0;
    timeline_.SetSelection(all, current);
    TimelineChanged();
    ThumbStrip1ImageSelect(current);
}

}  // namespace qv::editor
