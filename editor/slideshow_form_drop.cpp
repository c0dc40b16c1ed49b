// Files dropped on the window: pictures join the time line, sounds the play
// list, and a project package opens at once.
#include <QDragEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QUrl>

#include <optional>

#include "editor/document/dropped_files.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"

namespace qv::editor {

void TSlideshowForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TSlideshowForm::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TSlideshowForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    Handle([&] { AddDroppedFiles(paths); });
}

// Pictures join the time line in drop order, read on the worker threads
// once the drop's sounds are listed; a project ends the drop there.
void TSlideshowForm::AddDroppedFiles(const std::vector<std::string>& paths) {
    ShowProgress(static_cast<int>(paths.size()), 0);
    std::vector<std::string> names = timeline_.BottomCaptions();
    std::vector<std::string> pictures;
    std::optional<std::string> project;
    for (size_t i = 0; i < paths.size() && !project; ++i) {
        const std::string& path = paths[i];
        switch (document::ClassifyDroppedFile(path)) {
            case document::DroppedKind::Picture:
                pictures.push_back(path);
                ThumbStrip1->RaiseGridWidth(static_cast<int>(pictures.size()));
                break;
            case document::DroppedKind::Sound: {
                ProgressBar2->setValue(static_cast<int>(i + 1));
                if (PlayableSongs({path}).empty()) break;
                const QSignalBlocker quiet(ListBox3);
                ListBox3->addItem(QString::fromStdString(path));
                break;
            }
            case document::DroppedKind::Project:
                // The project replaces the document: the rest of the drop is
                // dropped with it. Kept unsaved work leaves it unopened.
                if (MaySetSlideshowAside()) project = path;
                break;
            case document::DroppedKind::Other:
                break;
        }
    }
    std::vector<std::string> unreadable, notes;
    if (!pictures.empty()) {
        SetStatus("Loading Images...");
        Panel3->show();
        Panel3->raise();
        Panel3->repaint();
        ProgressBar2->setMaximum(static_cast<int>(pictures.size()));
        ProgressBar2->setValue(0);
        try {
            AddPictureFiles(pictures, names, unreadable, notes);
        } catch (...) {
            HideProgress();
            Panel3->hide();
            SetStatus("");
            throw;
        }
    }
    if (project) {
        HideProgress();
        Panel3->hide();
        LoadSlideshow(*project);
        return;
    }
    if (!timeline_.Empty()) {
        timeline_.CaptionEntries(names);
        SelectEntry(0);
    }
    HideProgress();
    Panel3->hide();
    ShowImageCount();
    UpdateSlideshowDuration();
    if (ListBox3->count() > 0) ShowPlayListChange();
    SetStatus("");
    ReportAdding(unreadable, notes);
    ReportRefusedSongs();
}

}  // namespace qv::editor
