#pragma once
// Streaming decoders for the two song formats. A decoder holds its file open
// and hands out interleaved 32-bit float frames a buffer at a time, so a long
// song is never decoded whole into memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::audio {

// Limits that every decoder enforces on what a file declares, so that a
// hostile header cannot ask for absurd buffers or conversions.
inline constexpr int kMaxChannels = 8;
inline constexpr int kMinRate = 1000;
inline constexpr int kMaxRate = 384000;

class SoundDecoder {
  public:
    virtual ~SoundDecoder() = default;
    virtual int Rate() const = 0;      // frames per second, kMinRate..kMaxRate
    virtual int Channels() const = 0;  // 1..kMaxChannels
    // Exact number of frames the song holds (for MP3 found by scanning the
    // whole file, so variable bit rates are measured, not estimated).
    virtual uint64_t LengthFrames() const = 0;
    // Decodes up to `frames` frames into `out` (frames × Channels() floats);
    // returns the number decoded, 0 at the end of the song. A decoding error
    // in the middle of a song ends it there.
    virtual size_t Read(float* out, size_t frames) = 0;
};

enum class SoundKind { Wave, Mpeg };

// The device a path is played on, chosen by its extension (".wav" or
// ".mp3", letter case ignored); throws DeviceError for any other extension.
SoundKind KindOfPath(const std::string& path);

// Opens a song by its extension. Throws DeviceError when the file cannot be
// read (missing, not a regular file) or holds no song of its kind.
std::unique_ptr<SoundDecoder> OpenSoundFile(const std::string& path);

// Opens a song from an open file descriptor, which the decoder duplicates
// (the caller keeps its own). `name` only goes into error messages.
std::unique_ptr<SoundDecoder> OpenSoundFd(int fd, SoundKind kind, const std::string& name);

// Length in milliseconds (rounded down), clamped to 32 bits.
uint32_t FramesToMs(uint64_t frames, int rate);

}  // namespace qv::audio
