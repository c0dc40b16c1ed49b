#pragma once
// Small path helpers; "/" is the only path delimiter.

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The last path component ("a/b/c.jpg" -> "c.jpg"; a bare name stays as it is).
std::string BareFileName(const std::string& path);
// The path with exactly one "/" at the end.
std::string WithTrailingSlash(const std::string& folder);
// True when a file, folder or link of that name exists (links not followed).
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
// True for a regular file, or a link to one.
bool IsFile(const std::string& path);
// The running program's own file, and its folder with a trailing "/".
std::string ProgramPath();
std::string ProgramFolder();
// Removes a regular file or a link (never a folder, a device or a FIFO);
// false when nothing was removed.
bool RemoveFile(const std::string& path);
// The bytes free for this user on the file system of the folder, when known.
std::optional<uint64_t> FreeBytes(const std::string& folder);

}  // namespace qv
