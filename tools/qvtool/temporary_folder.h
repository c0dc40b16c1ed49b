#pragma once
// A private, empty folder below the work-folder root, deleted on scope exit.
// It is claimed like every work folder, so one that a killed qvtool left is
// removed by the next start of any of the programs.

#include <string>

#include "common/folder_claim.h"
#include "common/work_folders.h"

namespace qv::tool {

class TemporaryWorkFolder {
  public:
    TemporaryWorkFolder() : claim_(ClaimWorkFolder(kToolWorkName, false)) {
        claim_.Create().DeleteContents();
    }
    ~TemporaryWorkFolder() { claim_.DeleteFolder(); }
    TemporaryWorkFolder(const TemporaryWorkFolder&) = delete;
    TemporaryWorkFolder& operator=(const TemporaryWorkFolder&) = delete;
    const std::string& Path() const { return claim_.Folder(); }

  private:
    FolderClaim claim_;
};

}  // namespace qv::tool
