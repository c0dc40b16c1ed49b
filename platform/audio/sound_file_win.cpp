// Windows: the song opened through the wide functions (shared), kept as a C
// runtime descriptor that libmpg123 and libsndfile read as on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/audio/audio_error.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/sound_decoder.h"
#include "platform/audio/wav_decoder.h"
#include "platform/windows/wide_text.h"

namespace qv::audio {

std::unique_ptr<SoundDecoder> OpenSoundFd(int fd, SoundKind kind, const std::string& name) {
    // _dup gives the decoder its own C runtime descriptor; the caller's descriptor stays open and
    // remains its owner's to close.
    UniqueFd own(::_dup(fd));
    if (!own) throw DeviceError("cannot read " + name);
    // The 64-bit seek rewinds the duplicate so the decoder reads the header from the start,
    // whatever offset the caller left.
    if (::_lseeki64(own.Get(), 0, SEEK_SET) < 0) throw DeviceError("cannot seek in " + name);
    if (kind == SoundKind::Wave) return OpenWavDecoder(std::move(own), name);
    return OpenMp3Decoder(std::move(own), name);
}

std::unique_ptr<SoundDecoder> OpenSoundFile(const std::string& path) {
    SoundKind kind = KindOfPath(path);
    // The share flags let other programs read, write, rename or delete the file while it plays;
    // OPEN_EXISTING never creates it.
    const HANDLE h = ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw DeviceError("cannot open " + path + ": " + windows::SystemMessage(::GetLastError()));
    // Pipes and character devices are refused here; no descriptor owns the handle yet, so it is
    // closed by hand.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        throw DeviceError("not a regular file: " + path);
    }
    // On success the descriptor owns the handle, and closing it closes the handle; on failure the
    // handle is still ours to close.
    UniqueFd fd(::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY));
    if (!fd) {
        ::CloseHandle(h);
        throw DeviceError("cannot open " + path);
    }
    // fd is closed on return; the decoder keeps the duplicate made in OpenSoundFd.
    return OpenSoundFd(fd.Get(), kind, path);
}

}  // namespace qv::audio
