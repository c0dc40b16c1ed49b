/*
 * Writes and starts, on POSIX systems, the shell script that removes the player's program file and
 * folder after the process ends. PrepareSelfRemoval has WriteCleanupScript build the script from
 * CleanupScriptLines, with every path passed through ShellQuote. It then adds write permission to
 * the program file and moves into the temporary folder. StartCleanupScript spawns the script
 * without waiting for it. Failing steps throw std::runtime_error through Fail.
 */
#include "player/cleanup_script.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace qv::player {

namespace {

// Messages read as: what "path": system text, e.g. Cannot create the clean-up script
// "/tmp/uisAb12Cd.sh": File exists.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(err));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    // A negative value, such as a failed mkstemp or open returns, closes nothing, so a failed
    // result can sit here while the following throw unwinds it.
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// write may store fewer bytes than asked, hence the loop; an EINTR interruption is retried without
// advancing, and any other failure or zero-byte write throws.
void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("Cannot write the clean-up script", path, errno);
        done += static_cast<size_t>(n);
    }
}

}  // namespace

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR gives /tmp, so folder is never empty and back() is valid;
    // TMPDIR=/var/tmp gives /var/tmp/.
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string OwnProgramPath() {
    std::string path(4096, '\0');
    // readlink adds no terminating NUL and returns the byte count; a result that fills all 4096
    // bytes may be cut short, so it counts as failure.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        Fail("Cannot find the program file", "/proc/self/exe", errno);
    path.resize(static_cast<size_t>(n));
    return path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string ShellQuote(const std::string& path) {
    std::string quoted = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens, so it's becomes 'it'\''s'.
    for (char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::vector<std::string> CleanupScriptLines(const std::string& program, const std::string& folder,
                                            const std::string& script) {
    const std::string p = ShellQuote(program);
    // Unlinking a running program works on Linux, so the first try normally
    // succeeds; the retries are bounded so that a file that can never be
    // deleted does not leave a process looping forever.
    return {
        "#!/bin/sh",
        "tries=0",
        "while [ -e " + p + " ] && [ \"$tries\" -lt 30 ]; do rm -f -- " + p +
            " || sleep 1; tries=$((tries + 1)); done",
        "rmdir -- " + ShellQuote(folder),
        // The unique name "uisXXXXXX" went with the script: both go.
        "rm -f -- " + ShellQuote(script.substr(0, script.size() - 3)) + " " + ShellQuote(script),
    };
}

std::string WriteCleanupScript(const std::string& tempFolder, const std::string& program) {
    std::string unique = tempFolder + "uisXXXXXX";
    // mkstemp replaces the six X in place and creates that file, reserving the unique name the
    // ".sh" script is named after; marker closes on return or throw.
    Descriptor marker{::mkstemp(unique.data())};
    if (marker.fd < 0) Fail("Cannot create a temporary file in", tempFolder, errno);
    const std::string script = unique + ".sh";
    // O_EXCL: never write through a file or link someone placed there.
    Descriptor out{::open(script.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700)};
    if (out.fd < 0) Fail("Cannot create the clean-up script", script, errno);
    std::string text;
    for (const std::string& line : CleanupScriptLines(program, FolderOf(program), script))
        text += line + "\n";
    WriteAll(out.fd, text, script);
    return script;
}

void StartCleanupScript(const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child's descriptors 0 to 2 are reopened on /dev/null, standard input read-only and the
    // other two write-only.
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    sigset_t none;
    sigemptyset(&none);
    // The empty mask starts the script with no signals blocked, whatever this process blocks;
    // SETSID puts it in a session of its own.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    std::string shell = "/bin/sh";
    std::string path = script;
    char* argv[] = {shell.data(), path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, so rc is what goes to Fail;
    // pid is never waited on.
    const int rc = ::posix_spawn(&pid, shell.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) Fail("Cannot start the clean-up script", script, rc);
}

std::string PrepareSelfRemoval(const std::string& program, const std::string& tempFolder) {
    const std::string script = WriteCleanupScript(tempFolder, program);
    // The program file's permission bits do not stop its deletion; make it
    // writable anyway, as a read-only file would otherwise be asked about.
    struct stat st {};
    // Only the owner write bit is added, the other mode bits kept; when stat fails the mode is
    // left alone.
    if (::stat(program.c_str(), &st) == 0) ::chmod(program.c_str(), (st.st_mode & 07777) | S_IWUSR);
    if (::chdir(tempFolder.c_str()) != 0)
        Fail("Input/output error: cannot change to the folder", tempFolder, errno);
    return script;
}

void StartSelfRemoval(host::Host& host, const std::string& program, const std::string& tempFolder) {
    const std::string script = PrepareSelfRemoval(program, tempFolder);
    host.ShowMessage("Uninstalling program...");
    StartCleanupScript(script);
}

}  // namespace qv::player
