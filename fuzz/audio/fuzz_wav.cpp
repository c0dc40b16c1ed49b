// libFuzzer entry point: arbitrary bytes as a ".wav" song.

#include "fuzz/audio/song_from_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::fuzz::PlayBytes(data, size, qv::audio::SoundKind::Wave);
    return 0;
}
