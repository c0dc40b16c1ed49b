#pragma once
// The sound of an exported show: the songs one after another, decoded by the
// project's own decoders, mixed to stereo 48 kHz, at a fixed gain (samples
// pushed beyond full scale by a gain above 1 are clipped to it), then
// silence after the last song; exactly `lengthFrames` long, with a linear
// fade to silence over the last two seconds. A song that cannot be opened
// is left out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::video {

inline constexpr int kFadeOutMs = 2000;

class Soundtrack {
  public:
    Soundtrack(std::vector<std::string> songs, float gain, int64_t lengthFrames);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Up to `frames` interleaved stereo frames; 0 at the end.
    size_t Read(float* stereo, size_t frames);
    int64_t LengthFrames() const { return length_; }

  private:
    class Song;
    // Fills from the songs (no gain, no fade); the rest stays as it is.
    size_t ReadSongs(float* stereo, size_t frames);

    std::vector<std::string> songs_;
    size_t next_ = 0;
    std::unique_ptr<Song> song_;
    float gain_;
    int64_t length_;
    int64_t position_ = 0;
};

}  // namespace qv::video
