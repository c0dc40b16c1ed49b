/*
 * Plays the play list's songs on a media player and keeps the shared controls in the stopped or
 * playing state. PlaySelectedSong opens the selected path, applies the volume and turns the
 * one-second song timer on. Each tick of Timer3Timer updates the progress bar and, once the
 * position reaches the length, stops the song and plays the next one, wrapping to the first only
 * when replay is on. PlayClick, PlayListClick and StartMusic are the window's entry points into
 * these two methods.
 */
#include "playback/song_control.h"

#include <algorithm>

#include "common/paths.h"
#include "platform/audio/audio_error.h"
#include "platform/audio/probe.h"
#include "platform/audio/wave_volume.h"

namespace qv::playback {
namespace {

constexpr uint32_t kSongTimerMs = 1000;

}  // namespace

std::optional<uint32_t> ProbeSongLength(const std::string& path) {
    return audio::ProbeSongLength(path);
}

uint64_t SumSongLengths(const std::vector<std::string>& paths) {
    uint64_t total = 0;
    for (const std::string& path : paths)
        if (auto ms = ProbeSongLength(path)) total += WholeSeconds(*ms);
    return total;
}

uint32_t VolumeLevel(int position) {
    // The slider cannot leave 4..200, so neither can a position read from a
    // slideshow's preferences: 40000 is the most, well inside 16 bits.
    uint32_t level = static_cast<uint32_t>(std::clamp(position, 4, 200)) * 200;
    return level | (level << 16);
}

SongControl::SongControl(SongControls& controls, host::Host& host, audio::Output& output)
    : controls_(controls), host_(host), player_(output), timer3_(host.CreateTimer()) {
    timer3_->SetInterval(kSongTimerMs);
    // The control starts stopped; only a successful PlaySelectedSong turns the timer on.
    timer3_->SetEnabled(false);
    timer3_->OnTimer = [this] { Timer3Timer(); };
}

SongControl::~SongControl() {
    // Turned off first so no tick calls Timer3Timer on a control being destroyed.
    timer3_->SetEnabled(false);
}

void SongControl::ShowSong(const std::string& path, uint32_t lengthMs) {
    controls_.SetSongLengthLabel(std::to_string(WholeSeconds(lengthMs)));
    controls_.SetSongNameLabel(BareFileName(path));
}

void SongControl::ShowStopped() {
    controls_.SetPlayDown(false);
    controls_.SetPlayCaption("Play");
    controls_.SetSongButtonsEnabled(true);
}

void SongControl::VolumeBarChange() {
    SetWaveVolume(VolumeLevel(controls_.VolumePosition()));
}

void SongControl::PlaySelectedSong() {
    // With the timer off here, every early return below leaves the stopped state intact.
    timer3_->SetEnabled(false);
    int index = controls_.SelectedSong();
    if (index < 0 || index >= controls_.SongCount()) {
        // Nothing to play (the list changed under a run): stay stopped.
        ShowStopped();
        return;
    }
    const std::string path = controls_.SongPath(index);
    player_.SetFileName(path);
    // A length that cannot be probed leaves the previous song's labels in place.
    if (auto ms = ProbeSongLength(path)) ShowSong(path, *ms);
    try {
        player_.Open();
        VolumeBarChange();
    } catch (const audio::DeviceError&) {
        host_.ShowMessage("File Error! " + path);
        ShowStopped();
        return;
    }
    // The playing state is set only after Play, so a failed Open never shows "Stop".
    player_.Play();
    timer3_->SetEnabled(true);
    controls_.SetPlayCaption("Stop");
    controls_.SetPlayDown(true);
    controls_.SetSongButtonsEnabled(false);
}

void SongControl::StopSong() {
    player_.Stop();
    timer3_->SetEnabled(false);
    player_.SetFileName("");
    player_.Close();
    ShowStopped();
    controls_.SetProgressVisible(false);
}

void SongControl::Timer3Timer() {
    const uint32_t length = player_.Length();
    const uint32_t position = player_.Position();
    controls_.SetProgress(length, position);
    controls_.SetProgressVisible(true);
    // Still playing: the bar is in milliseconds, so a length of 180000 with position 45000 fills a
    // quarter.
    if (position < length) return;

    // The song has ended.
    StopSong();
    const int count = controls_.SongCount();
    if (count == 0) return;
    // No selection (-1) moves to song 0; with three songs, index 1 moves to 2, and index 2 wraps
    // to 0 only when replay is on.
    if (controls_.SelectedSong() < count - 1) {
        controls_.SelectSong(controls_.SelectedSong() + 1);
        PlaySelectedSong();
    } else if (controls_.ReplayOn()) {
        controls_.SelectSong(0);
        PlaySelectedSong();
    }
}

void SongControl::PlayClick() {
    int index = controls_.SelectedSong();
    if (index < 0 || index >= controls_.SongCount()) {
        // The toggle has already gone down on the click, so with nothing selected it is pushed
        // back up.
        controls_.SetPlayDown(false);
        return;
    }
    if (controls_.PlayDown()) {
        controls_.SetPlayCaption("Stop");
        controls_.SetSongButtonsEnabled(false);
        PlaySelectedSong();
    } else {
        StopSong();
    }
}

void SongControl::PlayListClick() {
    if (Playing()) StopSong();
    int index = controls_.SelectedSong();
    if (index < 0 || index >= controls_.SongCount()) return;
    const std::string path = controls_.SongPath(index);
    if (auto ms = ProbeSongLength(path)) ShowSong(path, *ms);
}

void SongControl::StartMusic() {
    // An empty play list leaves the run silent and the controls unchanged.
    if (controls_.SongCount() == 0) return;
    if (Playing()) StopSong();
    controls_.SetPlayDown(true);
    controls_.SetPlayCaption("Stop");
    controls_.SetSongButtonsEnabled(false);
    PlaySelectedSong();
}

uint64_t SongControl::SumSongLengths() const {
    std::vector<std::string> paths;
    // The paths are read in list order and summed by the free function.
    for (int i = 0; i < controls_.SongCount(); ++i) paths.push_back(controls_.SongPath(i));
    return playback::SumSongLengths(paths);
}

}  // namespace qv::playback
