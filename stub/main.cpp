// Unpacker.exe: the head of every exported slideshow program. It finds the
// package and the player after its own bytes, writes the package into a
// player work folder of its own and the player into a fresh private folder,
// runs the player on that work folder and, once it has ended whatever way,
// removes both folders.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "common/executable.h"
#include "common/folder_claim.h"
#include "common/paths.h"
#include "common/work_folders.h"

namespace {

constexpr const char* kPlayerFolderName = "quorvane";

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return qv::WithTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

int RunPlayer(const std::string& player, const std::string& workFolder) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("Cannot start the player");
    if (pid == 0) {
        char* argv[] = {const_cast<char*>(player.c_str()), const_cast<char*>(workFolder.c_str()),
                        nullptr};
        ::execv(player.c_str(), argv);
        std::fprintf(stderr, "Unpacker.exe: cannot start the player \"%s\"\n", player.c_str());
        ::_exit(127);
    }
    // An interrupt from the terminal reaches the player too: the stub stays
    // to clean up after it.
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) ::signal(sig, SIG_IGN);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("Lost the player process");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main() {
    const auto started = std::chrono::system_clock::now();
    try {
        // For the start-up benchmark (player/start_report.h).
        if (std::getenv("QUORVANE_REPORT_START"))
            ::setenv("QUORVANE_STUB_MAIN_US",
                     std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                        started.time_since_epoch())
                                        .count())
                         .c_str(),
                     1);
        const std::string self = qv::ProgramPath();
        // Check the whole layout before writing anything.
        const qv::PayloadLayout layout = qv::LocatePayload(self, qv::ElfImageLength(self));

        // A work folder no other player uses, emptied of whatever a killed
        // player left in it.
        qv::FolderClaim work = qv::ClaimWorkFolder(qv::kPlayerWorkName, true);
        qv::FolderClaim folder;
        try {
            work.Create().DeleteContents();
            qv::ExtractBytes(self, layout.packageOffset, layout.packageSize,
                             work.Folder() + qv::kExportPackageName, 0600);

            const std::string tmp = TemporaryFolder();
            qv::RemoveStaleFolders(tmp, kPlayerFolderName);
            folder = qv::FolderClaim::Take(tmp, kPlayerFolderName, false);
            folder.Create();
            const std::string player = folder.Folder() + qv::kPlayerName;
            qv::ExtractBytes(self, layout.playerOffset, layout.playerSize, player, 0700);

            work.ShareWithChildren();
            folder.ShareWithChildren();
            const int status = RunPlayer(player, work.Folder());
            folder.DeleteFolder();
            work.DeleteFolder();
            return status;
        } catch (...) {
            folder.DeleteFolder();
            work.DeleteFolder();
            throw;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unpacker.exe: %s\n", e.what());
        return 1;
    }
}
