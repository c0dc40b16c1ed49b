/*
 * Implements the song controls over the Music page widgets held in a MusicWidgets copy. Reads ask
 * the play list, play button, check box and slider. Writes set texts, enabled states and progress.
 * Setting the selection or the play button from code blocks the widget's signals, so the change
 * does not come back as a user action.
 */
#include "editor/form_song_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace qv::editor {

int FormSongControls::SongCount() const {
    return w_.playList->count();
}

std::string FormSongControls::SongPath(int index) const {
    const QListWidgetItem* item = w_.playList->item(index);
    // A row outside the list gives an empty path.
    return item ? item->text().toStdString() : std::string();
}

int FormSongControls::SelectedSong() const {
    // -1 when no row is current.
    return w_.playList->currentRow();
}

void FormSongControls::SelectSong(int index) {
    const QSignalBlocker quiet(w_.playList);
    w_.playList->setCurrentRow(index);
}

bool FormSongControls::PlayDown() const {
    return w_.play->isChecked();
}

void FormSongControls::SetPlayDown(bool down) {
    const QSignalBlocker quiet(w_.play);
    w_.play->setChecked(down);
}

void FormSongControls::SetPlayCaption(const std::string& text) {
    w_.play->setText(QString::fromStdString(text));
    // The caption doubles as the tool tip.
    w_.play->setToolTip(QString::fromStdString(text));
}

void FormSongControls::SetSongButtonsEnabled(bool enabled) {
    // The three list buttons are enabled together; the play button is not among them.
    w_.addSongs->setEnabled(enabled);
    w_.removeSong->setEnabled(enabled);
    w_.removeAllSongs->setEnabled(enabled);
}

void FormSongControls::SetSongLengthLabel(const std::string& text) {
    w_.songLength->setText(QString::fromStdString(text));
}

void FormSongControls::SetSongNameLabel(const std::string& text) {
    w_.songName->setText(QString::fromStdString(text));
}

void FormSongControls::SetProgressVisible(bool visible) {
    w_.progress->setVisible(visible);
}

void FormSongControls::SetProgress(uint32_t maximum, uint32_t position) {
    // The progress bar holds int values, so both numbers are capped at INT_MAX; a maximum of
    // 3000000000 with a position of 2500000000 becomes 2147483647 for both.
    w_.progress->setMaximum(static_cast<int>(std::min<uint32_t>(maximum, INT_MAX)));
    w_.progress->setValue(static_cast<int>(std::min<uint32_t>(position, INT_MAX)));
}

bool FormSongControls::ReplayOn() const {
    return w_.replay->isChecked();
}

int FormSongControls::VolumePosition() const {
    return w_.volume->value();
}

}  // namespace qv::editor
