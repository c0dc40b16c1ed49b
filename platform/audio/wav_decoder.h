#pragma once
// ".wav" songs through libsndfile: RIFF/RF64 wave files with PCM of 8 to 32
// bits, float, or the compressed codecs libsndfile reads inside a wave file.

#include <memory>
#include <string>

#include "platform/audio/sound_decoder.h"
#include "platform/audio/unique_fd.h"

namespace qv::audio {

std::unique_ptr<SoundDecoder> OpenWavDecoder(UniqueFd fd, const std::string& name);

}  // namespace qv::audio
