// Opening a song: the device is chosen by the file's extension, and only a
// regular file is read (a FIFO or device named "x.mp3" would block or never
// end). The opening itself is per system: sound_file_posix.cpp, _win.cpp.

#include <algorithm>

#include "platform/audio/audio_error.h"
#include "platform/audio/sound_decoder.h"

namespace qv::audio {
namespace {

std::string LowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return ext;
}

}  // namespace

SoundKind KindOfPath(const std::string& path) {
    std::string ext = LowerExtension(path);
    if (ext == ".wav") return SoundKind::Wave;
    if (ext == ".mp3") return SoundKind::Mpeg;
    throw DeviceError("no sound device for the file type of " + path);
}

uint32_t FramesToMs(uint64_t frames, int rate) {
    if (rate <= 0) return 0;
    // frames < 2^63 and rate <= kMaxRate: split to avoid overflow of frames × 1000.
    uint64_t ms = frames / rate * 1000 + frames % rate * 1000 / rate;
    return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

}  // namespace qv::audio
