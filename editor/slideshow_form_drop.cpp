// Files dropped on the window: pictures join the time line, sounds the play
// list, and a project package opens at once.
#include <QDragEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QUrl>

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

void TSlideshowForm::AddDroppedFiles(const std::vector<std::string>& paths) {
    ShowProgress(static_cast<int>(paths.size()), 0);
    std::vector<std::string> names = timeline_.BottomCaptions();
    int pictures = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        ProgressBar2->setValue(static_cast<int>(i + 1));
        const std::string& path = paths[i];
        switch (document::ClassifyDroppedFile(path)) {
            case document::DroppedKind::Picture:
                SetStatus("Loading Images...");
                ++pictures;
                Panel3->show();
                Panel3->raise();
                Panel3->repaint();
                host_.ProcessMessages();  // the window stays responsive between pictures
                ThumbStrip1->RaiseGridWidth(pictures);
                timeline_.ClearSelection();
                AppendPictureFile(path, names);
                break;
            case document::DroppedKind::Sound: {
                if (PlayableSongs({path}).empty()) break;
                SetStatus("Loading Song(s)...");
                host_.ProcessMessages();
                const QSignalBlocker quiet(ListBox3);
                ListBox3->addItem(QString::fromStdString(path));
                break;
            }
            case document::DroppedKind::Project:
                // The project replaces the document: the rest of the drop is
                // dropped with it. Kept unsaved work leaves it unopened.
                if (!MaySetSlideshowAside()) break;
                LoadSlideshow(path);
                return;
            case document::DroppedKind::Other:
                break;
        }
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
    ReportRefusedSongs();
}

}  // namespace qv::editor
