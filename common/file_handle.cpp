/*
 * POSIX side of FileHandle: it owns one descriptor and runs the loops that turn short or
 * interrupted system calls into whole reads and writes, or into exceptions. OpenRead and Create
 * both go through OpenRegular, which accepts only regular files and does not block on FIFOs or
 * devices. Create also removes a symbolic link of that name and truncates only after the open has
 * been checked. Errors are thrown through ThrowSystemError with the path and strerror text. PutU32
 * and GetU32 define the little-endian 32-bit fields that executable.cpp writes and reads.
 */
#include "common/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qv {

void ThrowSystemError(const std::string& what, const std::string& path, int err) {
    throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(err));
}

// Without the self-assignment guard, the descriptor would be closed and then taken back from
// itself already closed.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

// Gives up ownership: afterwards the destructor and Close do nothing, and the caller must close
// the returned descriptor.
int FileHandle::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// Opened without blocking (a FIFO or a device would wait for ever), kept only
// when it is a regular file, then switched back to blocking reads and writes.
FileHandle OpenRegular(const std::string& path, int flags, int mode, const char* what) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs started later.
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (!file.IsOpen()) {
        if (errno == ENXIO)  // a FIFO without a reader, a socket
            throw std::runtime_error(std::string(what) + " \"" + path +
                                     "\": it is not a regular file");
        ThrowSystemError(what, path, errno);
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) ThrowSystemError(what, path, errno);
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(std::string(what) + " \"" + path + "\": it is not a regular file");
    // Clears O_NONBLOCK so that later reads and writes behave as ordinary blocking I/O.
    const int status = ::fcntl(file.Get(), F_GETFL);
    if (status < 0 || ::fcntl(file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        ThrowSystemError(what, path, errno);
    return file;
}

}  // namespace

FileHandle FileHandle::OpenRead(const std::string& path) {
    return OpenRegular(path, O_RDONLY, 0, "Cannot open file");
}

FileHandle FileHandle::Create(const std::string& path, int mode) {
    struct stat st {};
    // A symbolic link is removed rather than followed. With O_NOFOLLOW below, a link created in
    // the meantime makes open fail instead of being written through.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
    // Truncated only once it is known to be a regular file, and only when
    // it holds something: truncating makes some file systems flush the file
    // when it is closed.
    FileHandle file =
        OpenRegular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, mode, "Cannot create file");
    if (::fstat(file.Get(), &st) != 0 || (st.st_size > 0 && ::ftruncate(file.Get(), 0) != 0))
        ThrowSystemError("Cannot create file", path, errno);
    return file;
}

// Retries only on EINTR; a short count is returned as it is, and callers loop when they need more.
size_t FileHandle::ReadSome(void* data, size_t n, const std::string& path) {
    for (;;) {
        ssize_t got = ::read(fd_, data, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) ThrowSystemError("Cannot read file", path, errno);
    }
}

// write may take fewer bytes than asked, so the pointer and count advance until everything is
// written.
void FileHandle::WriteAll(const void* data, size_t n, const std::string& path) {
    auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t put = ::write(fd_, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("Cannot write file", path, errno);
        }
        p += put;
        n -= static_cast<size_t>(put);
    }
}

void FileHandle::ReadAt(void* data, size_t n, uint64_t offset, const std::string& path) {
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        // pread leaves the descriptor's offset untouched, which is why Position stays put; the
        // read offset is advanced by hand.
        const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowSystemError("Cannot read file", path, errno);
        if (got == 0) throw std::runtime_error("\"" + path + "\" ends too early");
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

void FileHandle::WriteAt(const void* data, size_t n, uint64_t offset, const std::string& path) {
    auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t put = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) ThrowSystemError("Cannot write file", path, errno);
        p += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
}

uint64_t FileHandle::Size(const std::string& path) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowSystemError("Cannot read file", path, errno);
    return static_cast<uint64_t>(st.st_size);
}

uint64_t FileHandle::Position(const std::string& path) const {
    // Seeking by 0 from SEEK_CUR reports the position without moving it.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) ThrowSystemError("Cannot read file", path, errno);
    return static_cast<uint64_t>(at);
}

void FileHandle::Close(const std::string& path) {
    // Releases first, so that the destructor cannot close the descriptor a second time even when
    // close fails.
    int fd = Release();
    if (fd >= 0 && ::close(fd) != 0) ThrowSystemError("Cannot write file", path, errno);
}

// Least significant byte first: 0x12345678 is stored as 78 56 34 12.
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
