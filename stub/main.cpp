// Unpacker.exe: the head of every exported slideshow program. It finds the
// package and the player after its own bytes, writes the package into a
// player work folder of its own and the player into a fresh private folder,
// runs the player on that work folder and, once it has ended whatever way,
// removes both folders. SIGTERM, SIGINT and SIGHUP are passed on to the
// player, which ends its show through its closing steps.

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
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t gStopSignal = 0;  // the first stop signal that came
volatile sig_atomic_t gPlayer = 0;      // the running player's process id

void OnStopSignal(int sig) {
    if (gStopSignal == 0) gStopSignal = sig;
    if (gPlayer > 0) ::kill(static_cast<pid_t>(gPlayer), sig);
}

// From now on a stop signal is noted (and passed on to a running player)
// instead of ending the stub before it has removed what it wrote.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kStopSignals) ::sigaction(sig, &action, nullptr);
}

// Throws when a stop signal came while the program was being unpacked: the
// player is not started then.
void ThrowIfStopped() {
    if (gStopSignal != 0) throw std::runtime_error("Stopped by a signal");
}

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
    gPlayer = pid;
    // A stop signal that came just before the player existed reaches it now.
    if (gStopSignal != 0) ::kill(pid, static_cast<int>(gStopSignal));
    // Ctrl+\ from the terminal reaches the player too: the stub stays to
    // clean up after it.
    ::signal(SIGQUIT, SIG_IGN);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("Lost the player process");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main() {
    const auto started = std::chrono::system_clock::now();
    CatchStopSignals();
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
            ThrowIfStopped();

            const std::string tmp = TemporaryFolder();
            qv::RemoveStaleFolders(tmp, kPlayerFolderName);
            folder = qv::FolderClaim::Take(tmp, kPlayerFolderName, false);
            folder.Create();
            const std::string player = folder.Folder() + qv::kPlayerName;
            qv::ExtractBytes(self, layout.playerOffset, layout.playerSize, player, 0700);
            ThrowIfStopped();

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
        if (gStopSignal != 0) return 128 + gStopSignal;
        std::fprintf(stderr, "Unpacker.exe: %s\n", e.what());
        return 1;
    }
}
