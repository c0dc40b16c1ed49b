#include "platform/shell/open_document.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/shell/run_program.h"

namespace qv::shell {
namespace {

// xdg-open's exit status when it found no method to open the document.
constexpr int kNoMethodStatus = 3;

bool IsUrl(const std::string& s) {
    return s.find("://") != std::string::npos;
}

// Closes the descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// In the intermediate child: starts a reporter that runs the opener, waits
// for it and writes its exit status into the pipe. The intermediate exits at
// once, so the reporter belongs to init and never becomes our zombie.
[[noreturn]] void RunReporter(const std::string& opener, const std::string& target, int writeFd) {
    ::setsid();
    pid_t reporter = ::fork();
    if (reporter != 0) ::_exit(reporter < 0 ? 1 : 0);
    ::signal(SIGPIPE, SIG_IGN);
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(writeFd);
        ::execl(opener.c_str(), opener.c_str(), target.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    unsigned char status = 127;
    if (child > 0) {
        int raw = 0;
        while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
        }
        status = WIFEXITED(raw) ? static_cast<unsigned char>(WEXITSTATUS(raw)) : 126;
    }
    [[maybe_unused]] ssize_t n = ::write(writeFd, &status, 1);
    ::_exit(0);
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Whether the desktop names a program for the file's type: false when it
// answers that none is set (xdg-mime prints nothing), nothing when it cannot
// tell (no xdg-mime, an unknown type).
std::optional<bool> HasDefaultHandler(const std::string& path) {
    const std::optional<std::string> type = RunAndRead({"xdg-mime", "query", "filetype", path});
    if (!type || Trimmed(*type).empty()) return std::nullopt;
    const std::optional<std::string> handler =
        RunAndRead({"xdg-mime", "query", "default", Trimmed(*type)});
    if (!handler) return std::nullopt;
    return !Trimmed(*handler).empty();
}

}  // namespace

OpenResult OpenDocument(const std::string& pathOrUrl, int waitMs) {
    if (pathOrUrl.empty()) return OpenResult::kFailed;
    if (!IsUrl(pathOrUrl)) {
        struct stat st {};
        if (::stat(pathOrUrl.c_str(), &st) != 0) return OpenResult::kFailed;
    }
    std::optional<std::string> opener = FindProgram("xdg-open");
    if (!opener) return OpenResult::kNoAssociation;
    // Without a default program for the type, an opener may fall back to a
    // browser or to nothing at all and still report success: ask first.
    if (!IsUrl(pathOrUrl) && HasDefaultHandler(pathOrUrl) == false)
        return OpenResult::kNoAssociation;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return OpenResult::kFailed;
    Fd readEnd(fds[0]);
    std::optional<Fd> writeEnd(std::in_place, fds[1]);
    pid_t middle = ::fork();
    if (middle < 0) return OpenResult::kFailed;
    if (middle == 0) RunReporter(*opener, pathOrUrl, fds[1]);
    writeEnd.reset();
    int raw = 0;
    while (::waitpid(middle, &raw, 0) < 0 && errno == EINTR) {
    }

    pollfd pfd{readEnd.get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&pfd, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return OpenResult::kOpened;  // still opening: fine
    unsigned char status = 0;
    if (::read(readEnd.get(), &status, 1) != 1) return OpenResult::kFailed;
    if (status == 0) return OpenResult::kOpened;
    if (status == kNoMethodStatus) return OpenResult::kNoAssociation;
    return OpenResult::kFailed;
}

}  // namespace qv::shell
