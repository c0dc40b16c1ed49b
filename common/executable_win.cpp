// Windows: the stub's side of the standalone program (see executable.h).
// Exports are assembled on Linux only, by executable.cpp.
#include <stdexcept>
#include <vector>

#include "common/executable.h"
#include "common/file_handle.h"
#include "common/paths.h"

namespace qv {

// Same checks and layout as the POSIX LocatePayload, with FileHandle's Size and ReadAt in place of
// fstat and pread. ReadAt puts the file position back after each read.
PayloadLayout LocatePayload(const std::string& path, uint64_t stubLength) {
    FileHandle in = FileHandle::OpenRead(path);
    const uint64_t fileSize = in.Size(path);
    const std::string damaged = "The slideshow program \"" + path + "\" is damaged: ";
    uint8_t field[4];
    if (fileSize < stubLength + 4) throw std::runtime_error(damaged + "it holds no slideshow");
    in.ReadAt(field, 4, stubLength, path);
    PayloadLayout layout;
    layout.packageOffset = stubLength + 4;
    layout.packageSize = GetU32(field);
    const uint64_t playerField = layout.packageOffset + layout.packageSize;
    if (fileSize < playerField + 4)
        throw std::runtime_error(damaged + "the slideshow is cut short");
    in.ReadAt(field, 4, playerField, path);
    layout.playerOffset = playerField + 4;
    layout.playerSize = GetU32(field);
    if (layout.playerOffset + layout.playerSize != fileSize)
        throw std::runtime_error(damaged + "its length does not match the sizes it records");
    return layout;
}

void ExtractBytes(const std::string& source, uint64_t from, uint64_t size,
                  const std::string& target, int /*mode*/) {
    FileHandle in = FileHandle::OpenRead(source);
    // `mode` is not used here; Create is called with its default.
    FileHandle out = FileHandle::Create(target);
    try {
        std::vector<uint8_t> buf(64 * 1024);
        while (size > 0) {
            // Chunks of at most 64 KiB, so n always fits a size_t whatever the 64-bit size is.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(size, buf.size()));
            in.ReadAt(buf.data(), n, from, source);
            out.WriteAll(buf.data(), n, target);
            from += n;
            size -= n;
        }
        out.Close(target);
    } catch (...) {
        // Assigning a default handle closes the output first, so RemoveFile acts on a file this
        // process no longer holds open.
        out = FileHandle();
        RemoveFile(target);  // no cut-short copy stays behind
        throw;
    }
}

}  // namespace qv
