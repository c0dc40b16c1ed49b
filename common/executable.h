#pragma once
// The standalone slideshow program: the stub's own bytes, then the package
// and the player, each preceded by its size as a 32-bit little-endian
// integer. There is no signature: the stub knows its own length.
//
//   [stub, U bytes][P][package, P bytes][Q][player, Q bytes]

#include <cstdint>
#include <string>

namespace qv {

inline constexpr const char* kStubName = "Unpacker.exe";
inline constexpr const char* kPlayerName = "QuorvaneToExe.exe";
inline constexpr const char* kExportPackageName = "QVP.qve";

// Appends the stub, QVP.qve of the work folder and the player to a new
// output file (written beside it and renamed over any file of that name, so
// a failure leaves that file as it was), deletes QVP.qve and makes the
// output executable. Returns the message the user sees: "  File " + path +
// " created" on success, or "Not find Unpacker.exe", "Not find QVP.qve",
// "QuorvaneToExe.exe" when that piece is missing (the output then holds what
// came before it). Throws when a file cannot be read or written.
std::string AssembleExecutable(const std::string& programFolder, const std::string& workFolder,
                               const std::string& outputPath);

// Where the pieces of an exported file lie.
struct PayloadLayout {
    uint64_t packageOffset = 0;
    uint32_t packageSize = 0;
    uint64_t playerOffset = 0;
    uint32_t playerSize = 0;
};

// The layout of the payload after `stubLength` bytes of the file; throws a
// clear error unless the sizes account for the file's length exactly.
PayloadLayout LocatePayload(const std::string& path, uint64_t stubLength);

// The length of the ELF program image at the start of the file: the end of
// whatever its headers describe (segments and section table). Throws for a
// file that is not a 64-bit little-endian ELF file.
uint64_t ElfImageLength(const std::string& path);

// Copies `size` bytes from offset `from` of one file into a new file
// (replacing one of that name) with the given mode.
void ExtractBytes(const std::string& source, uint64_t from, uint64_t size,
                  const std::string& target, int mode);

}  // namespace qv
