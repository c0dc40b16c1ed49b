#pragma once
// Folders held by one process at a time. The claim is an advisory lock on
// the file "<folder>.lock" beside the folder: it ends when its holder ends,
// a crash or a kill included, so the folder of a dead process can be told
// from one in use and removed.

#include <string>

#include "common/file_handle.h"
#include "common/file_services.h"

namespace qv {

class FolderClaim {
  public:
    // Claims "<parent><name>/" when `shareFirst` and nobody holds it, else a
    // folder of this process alone, "<parent><name>-<pid>/". The folder is
    // not created. Throws when no lock can be taken.
    static FolderClaim Take(const std::string& parent, const std::string& name, bool shareFirst);

    FolderClaim() = default;
    FolderClaim(FolderClaim&&) noexcept = default;
    FolderClaim& operator=(FolderClaim&&) noexcept;
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    // Releases the claim and removes the lock file; the folder stays.
    ~FolderClaim();

    // Ends in "/".
    const std::string& Folder() const { return folder_; }
    // Creates the folder (mode 0700) when missing, checks that it is a real
    // folder of this user and holds it open from then on.
    HeldFolder& Create();
    HeldFolder& Held() { return held_; }
    // The lock's descriptor survives exec, so a program started from here
    // holds the claim as long as it runs.
    void ShareWithChildren();
    // Deletes the folder and everything in it (through the descriptor held
    // since Create, or by path when it was never created here).
    void DeleteFolder(const DeleteFolderHooks& hooks = {});

  private:
    void Release();

    std::string folder_;
    std::string lockPath_;
    FileHandle lock_;
    HeldFolder held_;
};

// Deletes every "<parent><name>-*/" folder, and with `withShared` also
// "<parent><name>/", whose lock file is left and held by nobody any more (its
// holder was killed), with that lock file. Never follows a link; never
// touches a folder in use.
void RemoveStaleFolders(const std::string& parent, const std::string& name,
                        bool withShared = false);

}  // namespace qv
