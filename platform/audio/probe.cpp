/*
 * Opens the song through the same decoders used for playback and converts its exact frame count to
 * milliseconds; any DeviceError turns into nothing.
 */
#include "platform/audio/probe.h"

#include "platform/audio/audio_error.h"
#include "platform/audio/sound_decoder.h"

namespace qv::audio {

std::optional<uint32_t> ProbeSongLength(const std::string& path) {
    try {
        auto decoder = OpenSoundFile(path);
        return FramesToMs(decoder->LengthFrames(), decoder->Rate());
    } catch (const DeviceError&) {
        return std::nullopt;
    }
}

}  // namespace qv::audio
