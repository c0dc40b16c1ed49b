#pragma once
// RAII file descriptors and whole-buffer reads and writes with clear errors.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

// Owns one file descriptor (POSIX; on Windows the C runtime's over a handle
// from the wide functions); closes it when destroyed.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    // Opens a regular file for reading; throws "Cannot open file "<path>":
    // <reason>". A FIFO, device or folder is refused without blocking.
    static FileHandle OpenRead(const std::string& path);
    // Creates or truncates a regular file for writing without following a
    // symbolic link at the last component (an existing link is replaced by a
    // plain file). Anything else of that name (a FIFO, a device) is refused.
    static FileHandle Create(const std::string& path, int mode = 0644);

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();

    // Reads up to n bytes; returns how many were read (0 at the end).
    size_t ReadSome(void* data, size_t n, const std::string& path);
    // Writes all n bytes or throws.
    void WriteAll(const void* data, size_t n, const std::string& path);
    // Reads exactly n bytes at the offset (the position stays) or throws.
    void ReadAt(void* data, size_t n, uint64_t offset, const std::string& path);
    // Writes all n bytes at the offset; the position stays.
    void WriteAt(const void* data, size_t n, uint64_t offset, const std::string& path);
    // The file's size, and the position of the next read or write.
    uint64_t Size(const std::string& path) const;
    uint64_t Position(const std::string& path) const;
    // Closes and reports a failed close (lost write) as an error.
    void Close(const std::string& path);

  private:
    int fd_ = -1;
};

// "<what> "<path>": <strerror(errno)>"
[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path, int err);

void PutU32(uint8_t* p, uint32_t v);
uint32_t GetU32(const uint8_t* p);

}  // namespace qv
