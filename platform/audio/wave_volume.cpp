#include "platform/audio/wave_volume.h"

#include <atomic>
#include <cstddef>

namespace qv {
namespace {

// Read by the audio thread while the program's thread sets it.
std::atomic<uint32_t> g_volume{0xFFFFFFFFu};

}  // namespace

void SetWaveVolume(uint32_t volume) {
    g_volume.store(volume, std::memory_order_relaxed);
}

namespace audio {

uint32_t WaveVolume() {
    return g_volume.load(std::memory_order_relaxed);
}

void ApplyWaveVolume(float* stereo, size_t frames) {
    uint32_t v = WaveVolume();
    if (v == 0xFFFFFFFFu) return;
    const float left = static_cast<float>(v & 0xFFFFu) / 65535.0f;
    const float right = static_cast<float>(v >> 16) / 65535.0f;
    for (size_t i = 0; i < frames; ++i) {
        stereo[2 * i] *= left;
        stereo[2 * i + 1] *= right;
    }
}

}  // namespace audio
}  // namespace qv
