// Unpacker.exe: the head of every exported slideshow program. It finds the
// package and the player after its own bytes, writes the package where the
// player expects it and the player into a fresh private folder, and runs it.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "common/executable.h"
#include "common/file_services.h"
#include "common/paths.h"
#include "common/work_folders.h"

namespace {

std::string FreshPrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot create a folder for the player in " + pattern);
    return pattern + "/";
}

int RunPlayer(const std::string& player) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("Cannot start the player");
    if (pid == 0) {
        char* argv[] = {const_cast<char*>(player.c_str()), nullptr};
        ::execv(player.c_str(), argv);
        std::fprintf(stderr, "Unpacker.exe: cannot start the player \"%s\"\n", player.c_str());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("Lost the player process");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main() {
    try {
        const std::string self = qv::ProgramPath();
        // Check the whole layout before writing anything.
        const qv::PayloadLayout layout = qv::LocatePayload(self, qv::ElfImageLength(self));

        const std::string work = qv::PlayerWorkFolder();
        qv::EnsurePrivateFolder(work);
        qv::ExtractBytes(self, layout.packageOffset, layout.packageSize,
                         work + qv::kExportPackageName, 0600);

        const std::string folder = FreshPrivateFolder();
        const std::string player = folder + qv::kPlayerName;
        try {
            qv::ExtractBytes(self, layout.playerOffset, layout.playerSize, player, 0700);
        } catch (...) {
            qv::DeleteFolderTree(folder, {});
            throw;
        }
        return RunPlayer(player);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unpacker.exe: %s\n", e.what());
        return 1;
    }
}
