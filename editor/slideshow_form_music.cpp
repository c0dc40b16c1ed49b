// The Music page: the play list commands, Play and the volume (the song
// control does the playing).
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

#include <memory>

#include "editor/core/song_admission.h"
#include "editor/document/playlist.h"
#include "editor/form_dialogs.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_PlayClick() {
    songs_->PlayClick();
}

void TSlideshowForm::VolumeBarChange() {
    songs_->VolumeBarChange();
}

void TSlideshowForm::ListBox3Click() {
    songs_->PlayListClick();
}

// After a change of the list: the first song selected, the all-songs
// figure, the selected song shown (a playing song stops), the heading.
void TSlideshowForm::ShowPlayListChange() {
    // The first row is selected only when the list is non-empty. Signals are blocked so the row
    // change does not trigger the click handler; the handler is called exactly once, two lines
    // below.
    if (ListBox3->count() > 0) {
        const QSignalBlocker quiet(ListBox3);
        ListBox3->setCurrentRow(0);
    }
    Label8->setText(QString::number(songs_->SumSongLengths()));
    songs_->PlayListClick();
    Label6->setText(QString::fromStdString(document::PlayListHeading(ListBox3->count())));
}

void TSlideshowForm::AddToPlayList(const std::vector<std::string>& paths) {
    {
        const QSignalBlocker quiet(ListBox3);
        // Adding the items with signals blocked avoids firing once per song. ShowPlayListChange
        // then refreshes everything a single time.
        for (const std::string& path : paths) ListBox3->addItem(QString::fromStdString(path));
    }
    ShowPlayListChange();
}

std::vector<std::string> TSlideshowForm::PlayableSongs(const std::vector<std::string>& paths) {
    // The paths are split into accepted and refused by probing each song's length. Refused paths
    // accumulate in `refusedSongs_` until ReportRefusedSongs shows them together.
    SongAdmission admission = AdmitSongs(paths, playback::ProbeSongLength);
    refusedSongs_.insert(refusedSongs_.end(), admission.refused.begin(), admission.refused.end());
    return std::move(admission.accepted);
}

void TSlideshowForm::ReportRefusedSongs() {
    if (refusedSongs_.empty()) return;
    const std::string message = RefusedSongsMessage(refusedSongs_);
    // The list is cleared after the message is built, so the next command starts with an empty
    // list.
    refusedSongs_.clear();
    host_.ShowMessage(message);
}

void TSlideshowForm::AddSongsBtnClick() {
    const std::vector<std::string> files = dialogs_.OpenFiles(kOpenDialog1);
    if (files.empty()) return;
    PageControl1->setCurrentIndex(1);
    SetStatus("Loading Song(s)...");
    // The event loop runs here so that the tab switch and the status text are painted before the
    // slow probing starts.
    host_.ProcessMessages();
    const std::vector<std::string> songs = PlayableSongs(files);
    if (!songs.empty()) AddToPlayList(songs);
    SetStatus("");
    ReportRefusedSongs();
}

void TSlideshowForm::DeleteSongsBtnClick() {
    if (ListBox3->count() == 0) return;
    document::PlayList list;
    // A PlayList is rebuilt from the widget's paths. When no row is current, `currentRow` is −1,
    // `Selected` stays below 0, and nothing is removed.
    list.Add(PlayListPaths());
    list.Select(ListBox3->currentRow());
    if (list.Selected() < 0) return;
    list.RemoveSelected(WorkFolder());
    {
        const QSignalBlocker quiet(ListBox3);
        // `takeItem` hands the item over to the caller, and the unique_ptr deletes it. The widget
        // then moves to the row the model selected after the removal.
        std::unique_ptr<QListWidgetItem> removed(ListBox3->takeItem(ListBox3->currentRow()));
        ListBox3->setCurrentRow(list.Selected());
    }
    // With the last song gone, the song name, song duration and total duration texts are cleared
    // instead of recomputed.
    if (list.Empty()) {
        Label5->setText("");
        Label3->setText("");
        Label8->setText("");
    } else {
        Label8->setText(QString::number(songs_->SumSongLengths()));
        songs_->PlayListClick();
    }
    Label6->setText(QString::fromStdString(document::PlayListHeading(ListBox3->count())));
}

void TSlideshowForm::DeleteAllSongsBtnClick() {
    {
        const QSignalBlocker quiet(ListBox3);
        ListBox3->clear();
    }
    Label3->setText("");
    Label5->setText("");
    Label8->setText("");
    Label6->setText(QString::fromStdString(document::PlayListHeading(0)));
}

}  // namespace qv::editor
