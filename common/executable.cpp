/*
 * Writes and reads the standalone slideshow program laid out in executable.h, using POSIX calls.
 * AssembleExecutable builds the output through WriteFileSafely: it appends the stub whole, then
 * the package and the player, each behind a 4-byte size field from SizeField. LocatePayload reads
 * those two sizes back after a given stub length and checks that they add up to the file's length.
 * ElfImageLength measures an ELF image at the start of a file from its headers, and ExtractBytes
 * copies one located range out to a file of its own. Offset reads go through PreadExact, which
 * leaves the file position alone.
 */
#include "common/executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "common/file_handle.h"
#include "common/paths.h"
#include "common/safe_write.h"

namespace qv {
namespace {

// Size of the stack buffer in AppendOpen; each pass of its loop moves at most this many bytes.
constexpr size_t kBlock = 1024;

// Copies the whole of `in` onto `out` in blocks of 1024 bytes; returns the
// number of bytes copied.
uint64_t AppendOpen(FileHandle& in, const std::string& path, FileHandle& out,
                    const std::string& outPath) {
    uint8_t block[kBlock];
    uint64_t total = 0;
    // ReadSome returns 0 only at end of file, which ends the loop, and a short read is written as
    // it is. For a 2500-byte regular file the reads typically give 1024, 1024, 452 and then 0.
    while (size_t got = in.ReadSome(block, kBlock, path)) {
        out.WriteAll(block, got, outPath);
        total += got;
    }
    return total;
}

// Opens by path and copies from the start; the input handle closes when the function returns.
uint64_t AppendFile(const std::string& path, FileHandle& out, const std::string& outPath) {
    FileHandle in = FileHandle::OpenRead(path);
    return AppendOpen(in, path, out, outPath);
}

// The size comes from fstat on the handle that is already open, not from the path, so it describes
// the same file that AppendOpen will copy. A file of 4294967295 bytes still fits the 32-bit field;
// a file of 4294967296 bytes throws.
uint32_t SizeField(const FileHandle& file, const std::string& path) {
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) ThrowSystemError("Cannot read file", path, errno);
    if (static_cast<uint64_t>(st.st_size) > UINT32_MAX)
        throw std::runtime_error("\"" + path + "\" is 4 GiB or larger and cannot be exported");
    return static_cast<uint32_t>(st.st_size);
}

// The size field, then the file. The size is taken from the open file, so
// the two agree unless the file changes meanwhile, which is an error.
void AppendSized(const std::string& path, FileHandle& out, const std::string& outPath) {
    FileHandle in = FileHandle::OpenRead(path);
    const uint32_t declared = SizeField(in, path);
    uint8_t size[4];
    // Little-endian, as GetU32 reads it back in LocatePayload: a size of 1000 becomes the bytes E8
    // 03 00 00.
    PutU32(size, declared);
    out.WriteAll(size, 4, outPath);
    // Compares the bytes actually copied with the field already written. If the file grows or
    // shrinks after fstat, the two differ and the export stops, rather than leaving a layout that
    // LocatePayload would reject.
    if (AppendOpen(in, path, out, outPath) != declared)
        throw std::runtime_error("\"" + path + "\" changed while it was being exported");
}

// Loops because pread may return fewer bytes than asked. EINTR retries at the same offset, and a
// return of 0 before n bytes are read means the file is shorter than the caller expects.
void PreadExact(int fd, void* data, size_t n, uint64_t offset, const std::string& path) {
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowSystemError("Cannot read file", path, errno);
        if (got == 0) throw std::runtime_error("\"" + path + "\" ends too early");
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

uint64_t GetU64(const uint8_t* p) {
    // Low half first: the bytes 01 00 00 00 02 00 00 00 give 0x0000000200000001.
    return GetU32(p) | uint64_t{GetU32(p + 4)} << 32;
}
uint16_t GetU16(const uint8_t* p) {
    // The shift is done in int and then narrowed: the bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::string AssembleExecutable(const std::string& programFolder, const std::string& workFolder,
                               const std::string& outputPath) {
    const std::string stub = WithTrailingSlash(programFolder) + kStubName;
    const std::string player = WithTrailingSlash(programFolder) + kPlayerName;
    const std::string package = WithTrailingSlash(workFolder) + kExportPackageName;
    // Returns before WriteFileSafely is called, so nothing at outputPath is touched when the stub
    // is missing.
    if (!PathExists(stub)) return "Not find Unpacker.exe";

    // Written beside the output and renamed over it: a kill or a full disk
    // leaves the previous file of that name as it was.
    std::string message;
    // The lambda receives the temporary path. A missing package or player is reported through
    // `message` rather than thrown, so the write still completes, holding the pieces appended
    // before the gap.
    WriteFileSafely(outputPath, [&](const std::string& partial) {
        FileHandle out = FileHandle::Create(partial, 0700);
        // umask can only be read by setting it, so it is set to 0 and restored at once. The file
        // then gets 0777 less the umask; under umask 022, for example, that is 0755, so the output
        // can be run.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(out.Get(), 0777 & ~mask);
        AppendFile(stub, out, partial);
        if (!PathExists(package)) {
            message = "Not find QVP.qve";
        } else {
            AppendSized(package, out, partial);
            if (!PathExists(player))
                message = "QuorvaneToExe.exe";
            else
                AppendSized(player, out, partial);
        }
        // Close reports a failed close as an exception, so a write lost at close is not taken for
        // a finished file.
        out.Close(partial);
    });
    // The package is unlinked only after a complete export; any missing piece returns before the
    // unlink, leaving QVP.qve in place.
    if (!message.empty()) return message;
    ::unlink(package.c_str());
    return "  File " + outputPath + " created";
}

// Example with stubLength 100, a package field of 500 and a player field of 300: packageOffset is
// 104, the player field lies at 604, playerOffset is 608, and the file must be exactly 908 bytes
// long.
PayloadLayout LocatePayload(const std::string& path, uint64_t stubLength) {
    FileHandle in = FileHandle::OpenRead(path);
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) ThrowSystemError("Cannot read file", path, errno);
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    const std::string damaged = "The slideshow program \"" + path + "\" is damaged: ";
    uint8_t field[4];
    // Lengths are checked before each read, so a short file gets the damaged message instead of
    // PreadExact's "ends too early".
    if (fileSize < stubLength + 4) throw std::runtime_error(damaged + "it holds no slideshow");
    PreadExact(in.Get(), field, 4, stubLength, path);
    PayloadLayout layout;
    layout.packageOffset = stubLength + 4;
    layout.packageSize = GetU32(field);
    const uint64_t playerField = layout.packageOffset + layout.packageSize;
    if (fileSize < playerField + 4)
        throw std::runtime_error(damaged + "the slideshow is cut short");
    PreadExact(in.Get(), field, 4, playerField, path);
    layout.playerOffset = playerField + 4;
    layout.playerSize = GetU32(field);
    // Equality, not "at least": bytes left over after the player also count as damage.
    if (layout.playerOffset + layout.playerSize != fileSize)
        throw std::runtime_error(damaged + "its length does not match the sizes it records");
    return layout;
}

// The result is the largest end offset among the 64-byte header, the section header table (e_shoff
// + e_shnum * e_shentsize), the program header table, and each segment's p_offset + p_filesz.
uint64_t ElfImageLength(const std::string& path) {
    FileHandle in = FileHandle::OpenRead(path);
    uint8_t h[64];
    PreadExact(in.Get(), h, sizeof h, 0, path);
    // Bytes 4 and 5 are the ELF class and data encoding. Only class 2 (64-bit) with encoding 1
    // (little-endian) is accepted, because the field offsets read below assume that layout.
    if (h[0] != 0x7f || h[1] != 'E' || h[2] != 'L' || h[3] != 'F' || h[4] != 2 || h[5] != 1)
        throw std::runtime_error("\"" + path + "\" is not a 64-bit little-endian ELF program");
    const uint64_t phoff = GetU64(h + 0x20), shoff = GetU64(h + 0x28);
    const uint16_t phentsize = GetU16(h + 0x36), phnum = GetU16(h + 0x38);
    const uint16_t shentsize = GetU16(h + 0x3a), shnum = GetU16(h + 0x3c);
    uint64_t end = std::max<uint64_t>(64, shoff + uint64_t{shnum} * shentsize);
    end = std::max(end, phoff + uint64_t{phnum} * phentsize);
    // The buffer is at least 56 bytes, the size of a 64-bit program header, so the 56-byte read
    // below always fits even when phentsize is smaller. Entries are still stepped by phentsize.
    std::vector<uint8_t> ph(phentsize < 56 ? 56 : phentsize);
    for (uint16_t i = 0; i < phnum; ++i) {
        // Only the first 56 bytes of each entry are read: p_offset lies at 0x08 and p_filesz at
        // 0x20.
        PreadExact(in.Get(), ph.data(), 56, phoff + uint64_t{i} * phentsize, path);
        end = std::max(end,
                       GetU64(ph.data() + 0x08) + GetU64(ph.data() + 0x20));  // p_offset + p_filesz
    }
    return end;
}

// Copies in 64 KiB chunks with positioned reads, so `from` is advanced by hand. A 150000-byte
// range goes as 65536, 65536 and 18928.
void ExtractBytes(const std::string& source, uint64_t from, uint64_t size,
                  const std::string& target, int mode) {
    FileHandle in = FileHandle::OpenRead(source);
    FileHandle out = FileHandle::Create(target, mode);
    try {
        std::vector<uint8_t> buf(64 * 1024);
        while (size > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(size, buf.size()));
            PreadExact(in.Get(), buf.data(), n, from, source);
            out.WriteAll(buf.data(), n, target);
            from += n;
            size -= n;
        }
        ::fchmod(out.Get(), static_cast<mode_t>(mode));
        out.Close(target);
    } catch (...) {
        ::unlink(target.c_str());  // no cut-short copy stays behind
        throw;
    }
}

}  // namespace qv
