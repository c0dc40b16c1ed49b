#pragma once
// File services shared by the editor and the player.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/file_handle.h"

namespace qv {

// How DeleteFolderTree reaches the outside world; tests replace both.
struct DeleteFolderHooks {
    // Shows "Could NOT delete " + path for a file that stays.
    std::function<void(const std::string& message)> report;
    // Removes one non-folder entry; true on success. Default: unlink(2).
    std::function<bool(const std::string& path)> removeFile;
};

// Deletes the folder with everything in it. A symbolic link is removed
// itself, never followed (the folder itself too, when it is one). Each file that cannot be deleted
// is reported and left (with the folders that hold it); the rest goes on. Always true.
bool DeleteFolderTree(const std::string& folder, const DeleteFolderHooks& hooks);

// A folder held open from the moment it is checked to its deletion:
// deleting through it is not redirected when a component of its path is
// swapped for a symbolic link meanwhile.
class HeldFolder {
  public:
    HeldFolder() = default;
    // Opens an existing folder of this user without following a link at its
    // last component; throws with a clear message otherwise.
    explicit HeldFolder(const std::string& folder);

    bool IsOpen() const { return dir_.IsOpen(); }
    int Fd() const { return dir_.Get(); }
    // The path it was opened by, ending in "/".
    const std::string& Path() const { return path_; }
    // Deletes everything inside the folder.
    void DeleteContents(const DeleteFolderHooks& hooks = {}) const;
    // Deletes everything inside, then the folder itself while its path still
    // names it; closes it.
    void Delete(const DeleteFolderHooks& hooks = {});

  private:
    std::string path_;
    FileHandle dir_;
};

// Copies source's bytes to target, replacing target; throws with the file
// and the system's reason on failure. As ShellCopyFile otherwise.
void CopyFileReplacing(const std::string& source, const std::string& target);

// Copies source's bytes to target, replacing target; true on success. The
// target is replaced only once the copy is complete, and copying a file onto
// itself leaves it untouched.
bool ShellCopyFile(const std::string& source, const std::string& target);

// The number of files (not folders) matching a mask such as "dir/*.jpg";
// the pattern part is matched without regard to case.
int CountFiles(const std::string& mask);

// The order of ListFolderFiles: by name, ASCII letters compared without
// regard to case (names that differ only in case in a fixed order).
bool ListingOrder(const std::string& a, const std::string& b);

// Appends folder + name for every entry of the folder that is not a folder,
// sorted by ListingOrder.
// `folder` ends in "/".
void ListFolderFiles(const std::string& folder, std::vector<std::string>& list);

// The program's own output volume: left in the low 16 bits, right in the
// high 16 bits, 0 silent to 65535 full. Defined by the audio layer.
void SetWaveVolume(uint32_t volume);

}  // namespace qv
