/*
 * Lists the Music page's widgets as a plain set of pointers, and declares the SongControls
 * implementation that works through them. The widget classes are only forward declared, so
 * including this header does not pull in Qt's widget headers.
 */
#pragma once
// The song control's view of the main window's Music page.
#include "playback/song_controls.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;

namespace qv::editor {

// Pointers the controls do not own; each must be set and must outlive the controls, since every
// method dereferences its widget without a check.
struct MusicWidgets {
    QListWidget* playList;
    QPushButton* play;
    QToolButton* addSongs;
    QPushButton* removeSong;
    QPushButton* removeAllSongs;
    QLabel* songLength;
    QLabel* songName;
    QProgressBar* progress;
    QCheckBox* replay;
    QSlider* volume;
};

class FormSongControls final : public playback::SongControls {
  public:
    // Only the pointers are copied; the controls hold no widgets of their own.
    explicit FormSongControls(const MusicWidgets& widgets) : w_(widgets) {}
    int SongCount() const override;
    std::string SongPath(int index) const override;
    int SelectedSong() const override;
    void SelectSong(int index) override;
    bool PlayDown() const override;
    void SetPlayDown(bool down) override;
    void SetPlayCaption(const std::string& text) override;
    void SetSongButtonsEnabled(bool enabled) override;
    void SetSongLengthLabel(const std::string& text) override;
    void SetSongNameLabel(const std::string& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgress(uint32_t maximum, uint32_t position) override;
    bool ReplayOn() const override;
    int VolumePosition() const override;

  private:
    MusicWidgets w_;
};

}  // namespace qv::editor
