#pragma once
// The media player of the song control: one song at a time, opened by its
// file name on the device its extension selects, played in the background
// on an output, with its length and position in milliseconds.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/output.h"

namespace qv::audio {

class MediaPlayer {
  public:
    explicit MediaPlayer(Output& output) : output_(&output) {}
    ~MediaPlayer() { Close(); }
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& FileName() const { return fileName_; }

    // Opens the file named by FileName(), closing any song open before.
    // Throws DeviceError when it cannot be read or decoded.
    void Open();
    bool IsOpen() const { return voice_ != nullptr; }
    // Plays from the current position; returns at once.
    void Play();
    // Stops where it is; Play goes on from there.
    void Stop();
    void Close();
    // 0 while no song is open.
    uint32_t Length() const;
    uint32_t Position();

  private:
    Output* output_;
    std::string fileName_;
    std::shared_ptr<Voice> voice_;
};

}  // namespace qv::audio
