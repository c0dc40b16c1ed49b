#pragma once
// Where the two programs assemble and take apart packages.
//
// The root is $QUORVANE_ROOT when set, else ${XDG_CACHE_HOME:-$HOME/.cache}
// /quorvane. The root and the work folders are private (mode 0700); a root
// or work folder that is a symbolic link or belongs to another user is
// refused, so nobody can steer our writes and deletions elsewhere.

#include <string>

namespace qv {

// The root, created when missing; ends in "/".
std::string WorkRoot();
// The editor's work folder "<root>/TempSlideshow/" (not created).
std::string EditorWorkFolder();
// The player's work folder "<root>/Quorvane_Temp/" (not created).
std::string PlayerWorkFolder();

// Creates the folder (mode 0700) if missing and checks that it is a real
// folder owned by this user; throws with a clear message otherwise.
void EnsurePrivateFolder(const std::string& folder);

// Creates `Images/` and `Songs/` below a work folder (and the work folder).
void EnsurePackageFolders(const std::string& workFolder);

}  // namespace qv
