/*
 * Copies the fuzz bytes into an anonymous in-memory file, because decoders are opened from a file
 * descriptor. It then opens a decoder of the given kind, takes its length in milliseconds, and
 * renders it through a Voice in blocks of 4096 frames. Rendering stops at a short block or after
 * 2000 blocks. Only DeviceError is caught; any other exception escapes to the fuzzer.
 */
#include "fuzz/audio/song_from_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/audio/unique_fd.h"
#include "platform/audio/voice.h"

namespace qv::fuzz {

void PlayBytes(const uint8_t* data, size_t size, audio::SoundKind kind) {
    audio::UniqueFd fd(::memfd_create("song", MFD_CLOEXEC));
    if (!fd) return;
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd.Get(), data + done, size - done);
        // A failed or zero-length write ends the run without decoding.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
    try {
        auto decoder = audio::OpenSoundFd(fd.Get(), kind, "fuzz input");
        (void)audio::FramesToMs(decoder->LengthFrames(), decoder->Rate());
        // The output rate is fixed at 44100 Hz, so songs at other rates go through rate
        // conversion.
        audio::Voice voice(std::move(decoder), 44100);
        // Two floats per frame for 4096 frames, matching the Render call below.
        std::vector<float> out(2 * 4096);
        // Bounded: a tiny file may still claim hours of audio.
        for (int i = 0; i < 2000 && voice.Render(out.data(), 4096) == 4096; ++i) {
        }
        (void)voice.PositionMs();
    } catch (const audio::DeviceError&) {
        // Refused cleanly: what a bad song must do.
    }
}

}  // namespace qv::fuzz
