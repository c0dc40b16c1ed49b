/*
 * Opens songs on POSIX systems. OpenSoundFile first makes sure the path names a regular file. It
 * then hands the descriptor to OpenSoundFd, which duplicates it, rewinds it and passes it to the
 * decoder for the path's kind. The caller's descriptor closes when OpenSoundFile returns, and the
 * decoder keeps only the duplicate.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/audio/audio_error.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/sound_decoder.h"
#include "platform/audio/wav_decoder.h"

namespace qv::audio {

std::unique_ptr<SoundDecoder> OpenSoundFd(int fd, SoundKind kind, const std::string& name) {
    // The duplicate belongs to the decoder and is closed on exec, so the caller's descriptor stays
    // open and under the caller's control.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own) throw DeviceError("cannot read " + name + ": " + std::strerror(errno));
    // The duplicate shares its offset with the caller's descriptor, so this rewind also moves the
    // caller's position; the decoder must read the header from the start.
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
    // The file is now known to be regular, so O_NONBLOCK is cleared again and decoder reads block
    // as usual.
    int flags = ::fcntl(fd.Get(), F_GETFL);
    ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    // fd closes its own copy on return; the decoder reads the duplicate made in OpenSoundFd.
    return OpenSoundFd(fd.Get(), kind, path);
}

}  // namespace qv::audio
