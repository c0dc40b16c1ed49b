#pragma once
// Member names on the systems the exported programs run on. A container
// member name is bytes and always a bare file name (no "/"); Windows forbids
// more: what would name a drive, a device, a stream or another folder there.

#include <string>
#include <vector>

namespace qv {

// Why a bare member name is unsafe as a Windows file name, or "" when it is
// safe: a backslash ("..\x", "\\?\x"), a colon (a drive "C:x" or an
// alternate data stream "a:b"), a character Windows forbids (<>"|?* and
// control characters), a reserved device name with or without an extension
// ("CON", "nul.mp3", "COM1", "LPT1.wav", "CONIN$"), a trailing dot or space,
// or more than 255 UTF-16 units.
std::string WindowsNameProblem(const std::string& name);

// Why a bare member name cannot be unpacked on the system this program runs
// on ("" on Linux, WindowsNameProblem on Windows). Defined per system.
std::string SystemNameProblem(const std::string& name);

// Safe names for the given bare names on Windows, in order: a safe name
// stays; an unsafe one gets each forbidden character replaced by "_", a
// reserved stem an "_" appended, trailing dots and spaces replaced by "_".
// The results are distinct even where Windows ignores case.
std::vector<std::string> WindowsSafeNames(const std::vector<std::string>& names);

}  // namespace qv
