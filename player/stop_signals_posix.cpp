/*
 * Ends the show on SIGTERM, SIGINT or SIGHUP. The signal handler writes the signal number as one
 * byte into a pipe. A watcher thread reads it, keeps the first signal, and then either calls the
 * wake callback or, while Wait has `leave` set, runs `leave` and ends the process. The mutex
 * guards `wake`, `leave` and the check-and-set between Wait and the watcher. The destructor ends
 * the watcher with a zero byte.
 */
#include "player/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv::player {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's only work is to pass the signal's number to the watcher
// through a pipe (the one thing a handler may safely do here).
std::atomic<int> gPipeWrite{-1};

void OnStopSignal(int sig) {
    // errno is restored so the interrupted code does not see the write's errno; a descriptor of -1
    // (after destruction) makes the handler write nothing.
    const int saved = errno;
    const int fd = gPipeWrite.load();
    const unsigned char byte = static_cast<unsigned char>(sig);
    const ssize_t n = fd >= 0 ? ::write(fd, &byte, 1) : 0;
    static_cast<void>(n);
    errno = saved;
}

}  // namespace

struct StopSignals::State {
    int pipe[2] = {-1, -1};
    std::thread watcher;
    std::mutex mutex;
    std::atomic<int> signal{0};
    std::function<void()> wake;
    const std::function<void()>* leave = nullptr;  // set while the window thread waits

    void Watch() {
        for (;;) {
            unsigned char byte = 0;
            const ssize_t n = ::read(pipe[0], &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || byte == 0) return;  // closed, or asked to end
            std::unique_lock<std::mutex> lock(mutex);
            // Only the first signal counts: SIGTERM (15) then SIGINT gives ExitStatus 143.
            if (signal.load() == 0) signal = byte;
            if (leave) {
                // The window thread is stuck in a message box and stays so:
                // finish for it, then end without returning to it.
                try {
                    (*leave)();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                }
                std::fflush(stderr);
                ::_exit(128 + signal.load());
            }
            // Copied under the lock but called outside it, so the wake callback cannot deadlock
            // with SetWake.
            std::function<void()> w = wake;
            lock.unlock();
            if (w) w();
        }
    }
};

StopSignals::StopSignals() : state_(std::make_shared<State>()) {
    if (::pipe2(state_->pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("Cannot watch for stop signals");
    gPipeWrite = state_->pipe[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kStopSignals) ::sigaction(sig, &action, nullptr);
    // The lambda holds its own shared_ptr, so State outlives the watcher whatever order teardown
    // takes.
    state_->watcher = std::thread([state = state_] { state->Watch(); });
}

StopSignals::~StopSignals() {
    // Handlers go and the pipe is unpublished before the pipe closes, so a late signal never
    // writes to a closed descriptor.
    for (int sig : kStopSignals) ::signal(sig, SIG_DFL);
    gPipeWrite = -1;
    const unsigned char end = 0;
    // A zero byte is never a signal number, so Watch returns; the join comes before closing the
    // pipe.
    [[maybe_unused]] ssize_t n = ::write(state_->pipe[1], &end, 1);
    state_->watcher.join();
    ::close(state_->pipe[0]);
    ::close(state_->pipe[1]);
}

bool StopSignals::Requested() const {
    return state_->signal.load() != 0;
}

int StopSignals::ExitStatus() const {
    const int sig = state_->signal.load();
    return sig ? 128 + sig : 0;
}

void StopSignals::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->wake = std::move(wake);
}

void StopSignals::Wait(const std::function<void()>& wait, const std::function<void()>& leave) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Checked under the watcher's mutex: a signal is either seen here, or arrives after
        // `leave` is set and is handled by the watcher.
        if (Requested()) return;
        state_->leave = &leave;
    }
    // Clears `leave` on return or throw, so a later signal only wakes the loop.
    struct Clear {
        State& s;
        ~Clear() {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.leave = nullptr;
        }
    } clear{*state_};
    wait();
}

}  // namespace qv::player
