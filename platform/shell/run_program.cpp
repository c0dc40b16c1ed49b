/*
 * Locates and runs helper programs without a shell: argv goes straight to posix_spawn, so no
 * argument is ever split or expanded. FindProgram resolves argv[0] the way a shell's PATH search
 * does. RunAndWait and RunAndRead both rely on it; when a program cannot be found or started,
 * RunAndWait returns 127 and RunAndRead returns no result.
 */
#include "platform/shell/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace qv::shell {

std::optional<std::string> FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        // A name that contains a slash is used as given, relative to the current folder, with no
        // PATH search.
        if (::access(name.c_str(), X_OK) == 0) return name;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry: "/bin:" tries /bin, then the
    // current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder =
            end > start ? folders.substr(start, end - start) : std::string(".");
        std::string candidate = folder + "/" + name;
        struct stat st {};
        // Requiring a regular file skips folders of the same name that have the execute bit.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

int RunAndWait(const std::vector<std::string>& argv) {
    if (argv.empty()) return 127;
    std::optional<std::string> program = FindProgram(argv[0]);
    if (!program) return 127;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program->c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return 127;
    int status = 0;
    // EINTR is retried. Any other wait error returns 127, as if the program could not run.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A death by signal follows the shell convention: SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

std::optional<std::string> RunAndRead(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    std::optional<std::string> program = FindProgram(argv[0]);
    if (!program) return std::nullopt;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the stdout copy that dup2 makes
    // inheritable.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const bool started =
        ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environ) == 0;
    // The write end is closed next (as soon as the spawn has run); left open, read would never see
    // end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (started) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // Output beyond the limit is read and dropped, so the child never blocks on a full
            // pipe. Whole chunks are appended while the text is under the limit, so up to 65536 +
            // 4095 bytes are kept.
            if (out.size() < 65536) out.append(buffer, size_t(n));
        }
    }
    ::close(fds[0]);
    if (!started) return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    // A non-zero exit or a death by signal discards the output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

}  // namespace qv::shell
