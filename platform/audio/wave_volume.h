#pragma once
// The program's own output volume, shared by everything it plays. The setter
// is the one the file services declare; the audio layer defines it.

#include <cstddef>
#include <cstdint>

namespace qv {

// Left volume in the low 16 bits, right in the high 16 bits, each 0 (silent)
// to 65535 (full). Applies at once to what plays now and to what plays later.
void SetWaveVolume(uint32_t volume);

namespace audio {

// The volume last set; full on both channels until SetWaveVolume is called.
uint32_t WaveVolume();

// Multiplies interleaved stereo frames by the current left and right volume.
void ApplyWaveVolume(float* stereo, size_t frames);

}  // namespace audio
}  // namespace qv
