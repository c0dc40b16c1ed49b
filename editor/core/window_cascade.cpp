/*
 * Counts the other editors running, judged by the work folders they hold, and turns that count
 * into a window offset. The shared folder counts when this editor does not hold it, and each lock
 * file named after another live process adds one.
 */
#include "editor/core/window_cascade.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "common/work_folders.h"

namespace qv::editor {
namespace {

bool ProcessAlive(long pid) {
    // Signal 0 only tests for the process; EPERM means it exists but belongs to another user. pid
    // 0 and below are refused.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

int OtherEditorsRunning(const std::string& ownFolder) {
    const std::string shared = EditorWorkFolder();  // ".../TempSlideshow/"
    int others = ownFolder == shared ? 0 : 1;
    // The parent of the shared folder: "/a/b/TempSlideshow/" gives "/a/b/".
    const std::string root = shared.substr(0, shared.rfind('/', shared.size() - 2) + 1);
    const std::string prefix = "TempSlideshow-", suffix = ".lock";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root.c_str()), ::closedir);
    // When the root cannot be read, only the shared folder's holder counts.
    if (!dir) return others;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // The length test leaves at least one character between prefix and suffix.
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        char* end = nullptr;
        const long pid = std::strtol(digits.c_str(), &end, 10);
        // Names whose middle is not wholly a number, such as "12a", are skipped, and so is this
        // process's own lock.
        if (*end != '\0' || pid == static_cast<long>(::getpid())) continue;
        if (ProcessAlive(pid)) ++others;
    }
    return others;
}

int CascadeOffset(int otherEditors) {
    constexpr int kStep = 32, kSteps = 8;
    // Offsets run 0, 32 ... 224 pixels, and a ninth other editor starts over at 0.
    return kStep * (otherEditors % kSteps);
}

}  // namespace qv::editor
