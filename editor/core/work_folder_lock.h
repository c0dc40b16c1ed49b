#pragma once
// The editor's work folder, held for one editor alone. The first editor
// takes "<root>/TempSlideshow/"; while it runs, another one takes
// "<root>/TempSlideshow-<pid>/", so closing one never deletes the songs and
// pictures the other is using. The claim is an advisory lock on a file
// beside the folder, released when the owner ends (also by a crash); the
// lock file goes when the editor ends, and folders of editors that died are
// removed at the next start.
#include <string>

#include "common/folder_claim.h"

namespace qv::editor {

class WorkFolderLock {
  public:
    // Claims a work folder under the work root (the folder itself is not
    // created). Throws when the root cannot be used.
    WorkFolderLock();
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // Ends in "/".
    const std::string& Folder() const { return claim_.Folder(); }

  private:
    FolderClaim claim_;
};

}  // namespace qv::editor
