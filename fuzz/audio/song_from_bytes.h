#pragma once
// Runs fuzz input through everything a song file goes through: open on the
// device of its kind, the length probe's figures, decoding to the end and
// conversion to the output rate with the volume applied.

#include <cstddef>
#include <cstdint>

#include "platform/audio/sound_decoder.h"

namespace qv::fuzz {

void PlayBytes(const uint8_t* data, size_t size, audio::SoundKind kind);

}  // namespace qv::fuzz
