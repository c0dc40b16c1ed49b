#pragma once
// A shell command run in the background, for tests that signal a program
// while it runs: its process is the command's last program (the shell
// `exec`s it), so a signal sent to it reaches that program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace qv::test {

class BackgroundCommand {
  public:
    // `command` ends with the program to signal, started with `exec`.
    explicit BackgroundCommand(const std::string& command) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~BackgroundCommand() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    void Signal(int sig) const { ::kill(pid_, sig); }

    // Waits up to `seconds` for the command to end; its exit status (128 +
    // the signal when a signal ended it), or -1 when it still runs.
    int WaitEnd(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!ended_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() > until) {
                return -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

// Waits up to `seconds` until `condition` holds; whether it does.
template <typename Condition>
bool WaitUntil(Condition condition, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace qv::test
