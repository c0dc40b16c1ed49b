// "Export Video...": the slideshow as an MP4 or WebM file, rendered as the run
// shows it.
#include <QDir>

#include "editor/slideshow_unit.h"
#include "editor/video_export_dialog.h"

namespace qv::editor {

inline constexpr const char* kEmptyTimeLineVideo =
    "The time line is empty: add pictures before exporting a video.";

// The show as the export reads it. The entries' sources are taken from the
// time line here, in one place, and decoded one at a time through the shared
// cache: the export runs on its own thread while the time line may change.
playback::ShowContent TSlideshowForm::ExportedShow() const {
    std::vector<document::SourcePtr> sources;
    for (const document::Entry& entry : timeline_.Entries()) sources.push_back(entry.source);
    playback::ShowContent show;
    show.pictureCount = static_cast<int>(sources.size());
    show.pictureAt = [sources = std::move(sources), cache = timeline_.SharedCache()](int index) {
        return cache->Get(*sources.at(static_cast<size_t>(index)));
    };
    show.effectLines = effects_.Chosen();
    show.preferences = CurrentPreferences();
    show.songs = PlayListPaths();
    show.slides = SlideList();
    return show;
}

void TSlideshowForm::bt_ExportVideoClick() {
    if (timeline_.Empty()) {
        host_.ShowMessage(kEmptyTimeLineVideo);
        return;
    }
    VideoExportDialog settings(dialogs_, QDir::homePath().toStdString() + "/My Slideshow", this);
    dialogs_.ShowModal(settings);
    if (settings.result() != QDialog::Accepted) return;
    VideoExportProgress progress(ExportedShow(), settings.Settings(), settings.FileName(), this);
    dialogs_.ShowModal(progress);
    if (progress.Error()) host_.ShowMessage(*progress.Error());
}

}  // namespace qv::editor
