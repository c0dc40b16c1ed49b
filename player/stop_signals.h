#pragma once
// Stopping the player from outside: SIGTERM, SIGINT and SIGHUP (a logout, a
// service stop, `timeout`, Ctrl+C in a terminal) end the show at once
// through its closing steps, without the exit message.
//
// A watcher thread takes the signals. While the window thread runs its
// loop, the watcher marks the request and wakes the loop, which then closes
// as usual. While the window thread waits in a message box, which no event
// of ours can end, the watcher does the rest of the leave-taking itself and
// ends the process.

#include <functional>
#include <memory>

namespace qv::player {

class StopSignals {
  public:
    // Catches the signals from now on and starts the watcher. One at a time.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once one of the signals has come.
    bool Requested() const;
    // The exit status after a stop by signal: 128 + its number (0 before).
    int ExitStatus() const;

    // Called on the watcher thread when a signal comes outside Wait (wakes
    // the window thread's loop).
    void SetWake(std::function<void()> wake);

    // Runs `wait` (a message the user must confirm) on the calling thread,
    // unless a signal has come already. A signal that comes during `wait`
    // runs `leave` on the watcher thread and ends the process with
    // ExitStatus(): `wait` never returns then.
    void Wait(const std::function<void()>& wait, const std::function<void()>& leave);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace qv::player
