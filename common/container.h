#pragma once
// The packed file container: every stored file of a slideshow is one.
//
// Layout (all integers 32-bit little-endian, no header beyond the count):
//   count, then per entry: name length, the bare file name, the uncompressed
//   size, and one complete zlib stream of the file (level 9, window 15,
//   memory level 8, default strategy). The compressed length is not stored:
//   the next entry starts right after the end of the previous zlib stream.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// Longest entry name UnpackFiles accepts (the longest file name on Linux).
inline constexpr uint32_t kMaxEntryName = 255;
// Largest entry the readers accept: no picture or song of a slideshow is
// larger, and a container declaring more is refused before it fills a disk.
inline constexpr uint32_t kMaxEntrySize = 1u << 30;

// Packs the files, in list order, under their bare names. An empty list
// writes nothing. Files are streamed; nothing is held whole in memory.
// Throws on a file that cannot be read, a container that cannot be written,
// or a file of 4 GiB or more (its size would not fit the size field).
void PackFiles(const std::vector<std::string>& paths, const std::string& containerPath);
// The same, for files still being made: `awaitFile(i)` returns once the file
// paths[i] is complete (it throws to give up), and is called just before
// that file is read. The container is byte for byte what PackFiles writes.
void PackFiles(const std::vector<std::string>& paths, const std::string& containerPath,
               const std::function<void(size_t index)>& awaitFile);

// A container whose first entry, `innerName`, is itself a container of the
// files `innerPaths` (awaited as PackFiles awaits them), followed by the
// files `members`. The inner container is never written to a file: its
// bytes are deflated into the outer stream as they come, on a thread of its
// own, so both streams are compressed at once. Byte for byte what PackFiles
// of the inner files and then PackFiles of that container and the members
// give.
void PackWithInnerContainer(const std::string& innerName,
                            const std::vector<std::string>& innerPaths,
                            const std::function<void(size_t index)>& awaitFile,
                            const std::vector<std::string>& members,
                            const std::string& containerPath);

// Extracts every entry into destFolder (a "/" is appended when missing),
// replacing files of the same name (regular files only). Throws on a damaged
// or truncated container, on an entry name that is not a bare file name, on
// an entry declared larger than kMaxEntrySize or than the free space of the
// destination's file system, and on an entry that expands more than 1000
// times; entries extracted before the failure stay, the failed one does not.
// Nothing is written outside destFolder.
void UnpackFiles(const std::string& containerPath, const std::string& destFolder);

// What UnpackFilesEach tells as it goes.
struct UnpackWatch {
    // The container's entry count, before the first entry.
    std::function<void(int count)> onCount;
    // An entry's bare name, once its file stands complete in destFolder.
    std::function<void(const std::string& name)> onEntry;
    // Asked as the bytes come: false stops the unpacking at once (the entry
    // being written is removed) and UnpackFilesEach returns false.
    std::function<bool()> keepGoing;
};

// UnpackFiles, entry by entry as `watch` follows it. True when every entry
// is out; throws as UnpackFiles does.
bool UnpackFilesEach(const std::string& containerPath, const std::string& destFolder,
                     const UnpackWatch& watch);

struct ContainerEntry {
    std::string name;
    uint32_t size = 0;
};

// The entries of a container, read (and checked) without extracting anything.
std::vector<ContainerEntry> ListContainer(const std::string& containerPath);

}  // namespace qv
