#pragma once
// The controls that the song logic reads and sets. The editor's main window
// implements it over its widgets, the player over its never-shown controls,
// tests over a plain struct.

#include <cstdint>
#include <string>

namespace qv::playback {

class SongControls {
  public:
    virtual ~SongControls() = default;

    // The play list: full paths in list order; the selected index, -1 for none.
    virtual int SongCount() const = 0;
    virtual std::string SongPath(int index) const = 0;
    virtual int SelectedSong() const = 0;
    virtual void SelectSong(int index) = 0;

    // The Play toggle: a song counts as playing exactly while it is down.
    virtual bool PlayDown() const = 0;
    virtual void SetPlayDown(bool down) = 0;
    // Caption and hint together: "Play" or "Stop".
    virtual void SetPlayCaption(const std::string& text) = 0;

    // "Add Song(s)...", "Remove" and "Remove All"; the player has none.
    virtual void SetSongButtonsEnabled(bool enabled) = 0;

    // The selected song's whole seconds and file name.
    virtual void SetSongLengthLabel(const std::string& text) = 0;
    virtual void SetSongNameLabel(const std::string& text) = 0;

    // The song progress bar, in milliseconds.
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgress(uint32_t maximum, uint32_t position) = 0;

    // The "Replay Slideshow" switch and the volume slider's position (4..200).
    virtual bool ReplayOn() const = 0;
    virtual int VolumePosition() const = 0;
};

}  // namespace qv::playback
