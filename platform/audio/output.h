#pragma once
// Where songs are heard: the sound card through SDL2, or, when no audio device
// can be opened, a silent device whose position advances with the clock so
// that everything else behaves the same without sound hardware.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/voice.h"

namespace qv::audio {

// Milliseconds since some start, wrapping at 2^32 (the host's TickCount).
using Clock = std::function<uint32_t()>;

class Output {
  public:
    virtual ~Output() = default;
    virtual int Rate() const = 0;
    virtual bool Silent() const = 0;
    // Starts or resumes playing the voice; the output keeps it until Remove.
    virtual void Add(std::shared_ptr<Voice> voice) = 0;
    virtual void Remove(const Voice* voice) = 0;
    // Brings the voice's position up to date before it is read (the silent
    // device renders, and discards, what its clock says has been played).
    virtual void Update(Voice& voice) = 0;
};

// The sound card through SDL2 (SDL_AUDIODRIVER is respected). Falls back to
// the silent device when no device opens or when SDL's "dummy" or "disk"
// driver is chosen, whose timing is not the clock's. An empty clock means a
// steady real-time clock.
std::unique_ptr<Output> OpenOutput(Clock clock);

// The silent device on its own (tests, benchmarks).
std::unique_ptr<Output> OpenSilentOutput(Clock clock, int rate = 44100);

}  // namespace qv::audio
