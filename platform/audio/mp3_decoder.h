#pragma once
// ".mp3" songs through libmpg123 (MPEG 1, 2 and 2.5, layers I to III).

#include <memory>
#include <string>

#include "platform/audio/sound_decoder.h"
#include "platform/audio/unique_fd.h"

namespace qv::audio {

std::unique_ptr<SoundDecoder> OpenMp3Decoder(UniqueFd fd, const std::string& name);

}  // namespace qv::audio
