// Windows: files opened through the wide functions (CreateFileW, shared
// for reading and for deletion) and kept as C runtime descriptors, so the
// core and the decoders read them as on Linux.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/file_handle.h"
#include "platform/windows/wide_text.h"

namespace qv {

void ThrowSystemError(const std::string& what, const std::string& path, int err) {
    throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(err));
}

// Same ownership rules as the POSIX build, using the C runtime's _close.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::_close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::_close(fd_);
}

int FileHandle::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// Only a file on a disk is kept: a device name, a pipe or a folder is
// refused with the message of `what`.
FileHandle Adopt(HANDLE handle, int flags, const std::string& path, const char* what) {
    // From here Adopt owns the handle: it is closed on every refusal, and once _open_osfhandle
    // succeeds the descriptor owns it.
    if (handle == INVALID_HANDLE_VALUE) windows::ThrowSystemError(what, path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    // FILE_TYPE_DISK rules out pipes and character devices such as console names, and the
    // directory attribute rules out folders.
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(handle);
        throw std::runtime_error(std::string(what) + " \"" + path + "\": it is not a regular file");
    }
    // _O_BINARY stops the C runtime from translating line endings, so bytes are read and written
    // unchanged.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        ThrowSystemError(what, path, errno);
    }
    return FileHandle(fd);
}

}  // namespace

FileHandle FileHandle::OpenRead(const std::string& path) {
    // Sharing read, write and delete lets other programs keep using the file, or delete it, while
    // it is being read.
    const HANDLE h = ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return Adopt(h, _O_RDONLY, path, "Cannot open file");
}

FileHandle FileHandle::Create(const std::string& path, int /*mode*/) {
    const std::wstring wide = windows::WidePath(path);
    // A link of that name is replaced by a plain file, never written through.
    const DWORD a = ::GetFileAttributesW(wide.c_str());
    // Only a reparse point that is not a folder is deleted; a folder link is left alone.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) &&
        !(a & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileW(wide.c_str());
    // OPEN_ALWAYS keeps an existing file, which _chsize_s empties afterwards.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link placed there in the meantime as the link itself,
    // not its target.
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    FileHandle file = Adopt(h, _O_RDWR, path, "Cannot create file");
    // The file is truncated only after Adopt has confirmed it is a disk file, so a device is never
    // cut.
    if (::_chsize_s(file.Get(), 0) != 0) ThrowSystemError("Cannot create file", path, errno);
    return file;
}

size_t FileHandle::ReadSome(void* data, size_t n, const std::string& path) {
    // Asks for at most 1 GiB per call because _read takes an unsigned count; a larger request
    // simply returns fewer bytes.
    const int got = ::_read(fd_, data, static_cast<unsigned>(std::min<size_t>(n, 1u << 30)));
    if (got < 0) ThrowSystemError("Cannot read file", path, errno);
    return static_cast<size_t>(got);
}

void FileHandle::WriteAll(const void* data, size_t n, const std::string& path) {
    auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const int put = ::_write(fd_, p, static_cast<unsigned>(std::min<size_t>(n, 1u << 30)));
        // A zero count from _write is reported as ENOSPC, because the loop would otherwise make no
        // progress.
        if (put <= 0) ThrowSystemError("Cannot write file", path, put < 0 ? errno : ENOSPC);
        p += put;
        n -= static_cast<size_t>(put);
    }
}

namespace {

// The position is kept around a positioned read or write, as pread does.
template <typename Step>
void AtOffset(int fd, uint64_t offset, const std::string& path, Step step) {
    // Saves the position, seeks, runs the step and seeks back, so ReadAt and WriteAt leave
    // Position where it was, as pread and pwrite do on POSIX.
    const __int64 was = ::_lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0)
        ThrowSystemError("Cannot read file", path, errno);
    step();
    ::_lseeki64(fd, was, SEEK_SET);
}

}  // namespace

void FileHandle::ReadAt(void* data, size_t n, uint64_t offset, const std::string& path) {
    AtOffset(fd_, offset, path, [&] {
        auto* p = static_cast<uint8_t*>(data);
        while (n > 0) {
            // ReadSome may return fewer bytes than asked, so this loops; a return of 0 before n is
            // reached means the file ends before offset + n.
            const size_t got = ReadSome(p, n, path);
            if (got == 0) throw std::runtime_error("\"" + path + "\" ends too early");
            p += got;
            n -= got;
        }
    });
}

void FileHandle::WriteAt(const void* data, size_t n, uint64_t offset, const std::string& path) {
    AtOffset(fd_, offset, path, [&] { WriteAll(data, n, path); });
}

uint64_t FileHandle::Size(const std::string& path) const {
    // _fstat64 gives a 64-bit size, so files of 4 GiB and larger are measured correctly.
    struct _stat64 st {};
    if (::_fstat64(fd_, &st) != 0) ThrowSystemError("Cannot read file", path, errno);
    return static_cast<uint64_t>(st.st_size);
}

uint64_t FileHandle::Position(const std::string& path) const {
    const __int64 at = ::_lseeki64(fd_, 0, SEEK_CUR);
    if (at < 0) ThrowSystemError("Cannot read file", path, errno);
    return static_cast<uint64_t>(at);
}

void FileHandle::Close(const std::string& path) {
    int fd = Release();
    if (fd >= 0 && ::_close(fd) != 0) ThrowSystemError("Cannot write file", path, errno);
}

// Same little-endian encoding as the POSIX build, so a file written on either system reads the
// same on the other.
void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace qv
