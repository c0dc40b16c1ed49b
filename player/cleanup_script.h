#pragma once
// The clean-up that follows the player out: a small shell script, started
// detached just before the process ends, that deletes the player's program
// file, then its (by then empty) folder, then itself. The standalone
// slideshow file the user started is never touched.
//
// Toolkit-free so that tests can read the script and run it.

#include <string>
#include <vector>

#include "platform/host/host.h"

namespace qv::player {

// ${TMPDIR:-/tmp} with a trailing "/".
std::string TemporaryFolder();

// The path of the running program (/proc/self/exe).
std::string OwnProgramPath();

// The folder of a path, with its trailing "/" ("/a/b/p" -> "/a/b/").
std::string FolderOf(const std::string& path);

// A path quoted for the POSIX shell: enclosed in single quotes, each single
// quote inside written as '\''. Nothing in it is expanded by the shell.
std::string ShellQuote(const std::string& path);

// The script's lines (written with LF endings, as the shell wants them):
// the interpreter line, a retry counter, the loop that
// deletes the program file while it exists, the removal of its folder and
// the deletion of the script itself with the unique file it is named after
// (`script` ends in ".sh").
std::vector<std::string> CleanupScriptLines(const std::string& program, const std::string& folder,
                                            const std::string& script);

// Creates the unique empty file "uisXXXXXX" in `tempFolder` and next to it
// the script "uisXXXXXX.sh" (created afresh, mode 0700) for `program`.
// Returns the script's path. Throws with a clear message on failure.
std::string WriteCleanupScript(const std::string& tempFolder, const std::string& program);

// Starts the script with /bin/sh in a process of its own session, its
// standard streams on /dev/null, without waiting for it. Throws when it
// cannot be started.
void StartCleanupScript(const std::string& script);

// Writes the script for `program` and makes `tempFolder` the current folder
// (so that the process does not hold the folder being removed). Returns the
// script's path; throws when a step fails.
std::string PrepareSelfRemoval(const std::string& program, const std::string& tempFolder);

// The whole leave-taking: writes the script, makes `tempFolder` the current
// folder (so that the process does not hold the folder being removed), shows
// "Uninstalling program..." and waits for it to be confirmed, then starts
// the script. Throws (and starts nothing) when a step before the message
// fails.
void StartSelfRemoval(host::Host& host, const std::string& program, const std::string& tempFolder);

}  // namespace qv::player
