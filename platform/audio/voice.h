#pragma once
// One song on its way to an output: decoded a buffer at a time, converted to
// the output's rate as stereo float, scaled by the wave volume. The output
// renders it (on the audio thread for a sound card, on the program's thread
// for the silent device); the program reads how far it has got.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_decoder.h"

struct _SDL_AudioStream;

namespace qv::audio {

class Voice {
  public:
    Voice(std::unique_ptr<SoundDecoder> decoder, int outputRate);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Writes up to `frames` stereo frames into `out` and returns how many;
    // fewer only at the end of the song. Called by one thread at a time.
    size_t Render(float* out, size_t frames);

    int OutputRate() const { return outputRate_; }
    uint32_t LengthMs() const { return lengthMs_; }
    // Milliseconds rendered so far; the length once the song has run out, so
    // that a song whose decoding ends early still reaches its end.
    uint32_t PositionMs() const;
    uint64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

  private:
    bool Refill();
    void Drain();

    std::unique_ptr<SoundDecoder> decoder_;
    _SDL_AudioStream* stream_ = nullptr;
    int outputRate_;
    uint32_t lengthMs_;
    std::vector<float> scratch_;
    uint64_t decodedFrames_ = 0;  // at the song's rate
    bool drained_ = false;        // decoder exhausted and the converter flushed
    uint64_t endFrame_ = 0;       // at the output rate, once drained
    std::atomic<uint64_t> rendered_{0};
    std::atomic<bool> finished_{false};
};

}  // namespace qv::audio
