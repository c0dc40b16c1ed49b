#pragma once
// Where the two programs assemble and take apart packages.
//
// The root is $QUORVANE_ROOT when set, else ${XDG_CACHE_HOME:-$HOME/.cache}
// /quorvane. The root and the work folders are private (mode 0700); a root
// or work folder that is a symbolic link or belongs to another user is
// refused, and so is a root that another user could swap: one that others
// can write, or below a folder they can write (a sticky folder such as /tmp
// is fine when the system or this user owns it). Nobody can steer our writes
// and deletions elsewhere.

#include <string>

#include "common/folder_claim.h"

namespace qv {

// The kinds of work folder under the root, by the name of the shared one.
inline constexpr const char* kEditorWorkName = "TempSlideshow";
inline constexpr const char* kPlayerWorkName = "Quorvane_Temp";
inline constexpr const char* kToolWorkName = "qvtool";

// The root, created when missing; ends in "/": $QUORVANE_ROOT, else
// $XDG_CACHE_HOME/quorvane, else ~/.cache/quorvane when the home folder
// exists, else quorvane-<uid> in the temporary folder.
std::string WorkRoot();
// The editor's work folder "<root>/TempSlideshow/" (not created).
std::string EditorWorkFolder();
// The player's work folder "<root>/Quorvane_Temp/" (not created).
std::string PlayerWorkFolder();

// Claims a work folder of the given kind under the root (see FolderClaim),
// first removing the folders of every kind that killed processes left (but
// the shared folder it claims itself, which it takes over as it is).
FolderClaim ClaimWorkFolder(const std::string& name, bool shareFirst);

// Creates the folder (mode 0700) if missing and checks that it is a real
// folder owned by this user; throws with a clear message otherwise.
void EnsurePrivateFolder(const std::string& folder);

// Creates `Images/` and `Songs/` below a work folder (and the work folder).
void EnsurePackageFolders(const std::string& workFolder);

}  // namespace qv
