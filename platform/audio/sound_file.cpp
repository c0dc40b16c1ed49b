// Opening a song: the device is chosen by the file's extension, and only a
// regular file is read (a FIFO or device named "x.mp3" would block or never end).

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/audio_error.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/sound_decoder.h"
#include "platform/audio/wav_decoder.h"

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

std::unique_ptr<SoundDecoder> OpenSoundFd(int fd, SoundKind kind, const std::string& name) {
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own) throw DeviceError("cannot read " + name + ": " + std::strerror(errno));
    if (::lseek(own.Get(), 0, SEEK_SET) < 0) throw DeviceError("cannot seek in " + name);
    if (kind == SoundKind::Wave) return OpenWavDecoder(std::move(own), name);
    return OpenMp3Decoder(std::move(own), name);
}

std::unique_ptr<SoundDecoder> OpenSoundFile(const std::string& path) {
    SoundKind kind = KindOfPath(path);
    // Non-blocking so that opening a FIFO cannot hang; regular files ignore it.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) throw DeviceError("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw DeviceError("not a regular file: " + path);
    int flags = ::fcntl(fd.Get(), F_GETFL);
    ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return OpenSoundFd(fd.Get(), kind, path);
}

uint32_t FramesToMs(uint64_t frames, int rate) {
    if (rate <= 0) return 0;
    // frames < 2^63 and rate <= kMaxRate: split to avoid overflow of frames × 1000.
    uint64_t ms = frames / rate * 1000 + frames % rate * 1000 / rate;
    return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

}  // namespace qv::audio
