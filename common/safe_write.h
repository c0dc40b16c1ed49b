#pragma once
// Writing a file without risking the one it replaces: the new content is
// written to a fresh file beside the target and renamed over it only when
// complete. A failure removes the partial file and leaves the target as it
// was. The partial file is named "<target>.part-<pid>-XXXXXX" and locked
// (flock) while it is written, so that the next write into the same folder
// removes what a killed writer left and nothing a live writer still writes.
#include <functional>
#include <string>

namespace qv {

// Calls `write` with the path of a fresh temporary file in the target's
// folder, then renames that file to `target`. The result gets the usual
// permissions of a new file (0666 less the umask).
void WriteFileSafely(const std::string& target,
                     const std::function<void(const std::string&)>& write);

}  // namespace qv
