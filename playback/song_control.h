#pragma once
// The song control shared by the editor and the player: plays the selected
// song of the play list on the media player, moves to the next song when one
// ends (polled once a second by the song timer), and keeps the Play button,
// the song buttons, the labels and the progress bar in step.
//
// Two states: stopped (Play up, song buttons enabled, song timer off, no song
// open) and playing (Play down "Stop", song buttons disabled, song timer on,
// a song open and playing).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/media_player.h"
#include "platform/audio/output.h"
#include "platform/host/host.h"
#include "playback/song_controls.h"

namespace qv::playback {

// The length of a song file in milliseconds, or nothing (silently) when it
// cannot be opened.
std::optional<uint32_t> ProbeSongLength(const std::string& path);

// Whole seconds of a length in milliseconds: the remainder is dropped.
inline uint32_t WholeSeconds(uint32_t ms) {
    return ms / 1000;
}

// The all-songs figure: the sum of each song's whole seconds; unreadable
// songs add nothing.
uint64_t SumSongLengths(const std::vector<std::string>& paths);

// The wave volume for a volume slider position: position × 200 on both
// channels. Positions outside the slider's range 4..200 are taken to its ends.
uint32_t VolumeLevel(int position);

class SongControl {
  public:
    // `controls`, `host` and `output` must outlive the song control.
    SongControl(SongControls& controls, host::Host& host, audio::Output& output);
    ~SongControl();
    SongControl(const SongControl&) = delete;
    SongControl& operator=(const SongControl&) = delete;

    // Opens and plays the selected song; on a song that cannot be opened shows
    // "File Error! " + path and returns to stopped.
    void PlaySelectedSong();
    // Stops and closes the song; returns to stopped.
    void StopSong();
    // The song timer's tick: progress, end of song, next song.
    void Timer3Timer();
    // Applies the volume slider's position to the wave volume.
    void VolumeBarChange();

    // The Play button was clicked (it has already toggled).
    void PlayClick();
    // The play list was clicked or changed: stops the music and shows the
    // selected song's name and length.
    void PlayListClick();
    // The start of a run: when the play list holds a song, stops a playing
    // song and starts the selected one as pressing Play does.
    void StartMusic();
    // The all-songs figure of the whole play list.
    uint64_t SumSongLengths() const;

    bool Playing() const { return controls_.PlayDown(); }
    const host::Timer& SongTimer() const { return *timer3_; }
    audio::MediaPlayer& MediaPlayer() { return player_; }

  private:
    void ShowStopped();
    void ShowSong(const std::string& path, uint32_t lengthMs);

    SongControls& controls_;
    host::Host& host_;
    audio::MediaPlayer player_;
    std::unique_ptr<host::Timer> timer3_;
};

}  // namespace qv::playback
