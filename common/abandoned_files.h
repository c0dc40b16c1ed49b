#pragma once
// Temporary files written beside their target, and the removal of those a
// killed writer left. A writer holds an advisory lock (flock) on its
// temporary from the moment it makes it until it renames or removes it; the
// lock ends with the writer, a kill included. So a temporary whose lock can
// be taken has no writer any more and may go.

#include <functional>
#include <string>

#include "common/file_handle.h"

namespace qv {

// Locks the open file for as long as `file` stays open. Throws when the lock
// cannot be taken (another holder, or a file system without locks).
void LockWhileWriting(const FileHandle& file, const std::string& path);

// Removes every regular file of this user in `folder` whose name `ours`
// accepts, when nobody holds its lock and it was last changed more than a few
// seconds ago (a writer makes its file and locks it a moment later: a file
// that young is left alone). Never follows a link; errors are ignored, as a
// leftover that stays does no harm.
void RemoveAbandonedFiles(const std::string& folder,
                          const std::function<bool(const std::string& name)>& ours);

}  // namespace qv
