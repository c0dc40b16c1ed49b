/*
 * Runs timers on the wall clock without a toolkit. Each LoopTimer enrols itself in the host's
 * `timers_` list through its TimerRegistration, and the host destructor calls Detach on each one
 * still listed. RunUntil is the only place timers fire: it picks the earliest enabled timer with a
 * positive interval, sleeps until it is due, restarts it and calls its OnTimer. It repeats this
 * until `done` holds or the limit passes.
 */
#include "platform/host/loop_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/host/basic_timer.h"

namespace qv::host {

class LoopHost::LoopTimer : public BasicTimer {
  public:
    explicit LoopTimer(LoopHost& host) : registration_(host.timers_, this) {}
    void Detach() { registration_.Detach(); }
    Clock::time_point Due() const { return due_; }
    void Restart() override { due_ = Clock::now() + std::chrono::milliseconds(Interval()); }

  private:
    TimerRegistration<LoopTimer> registration_;
    Clock::time_point due_{};
};

LoopHost::LoopHost() : start_(Clock::now()) {}

LoopHost::~LoopHost() {
    for (LoopTimer* t : timers_) t->Detach();
}

std::unique_ptr<Timer> LoopHost::CreateTimer() {
    return std::make_unique<LoopTimer>(*this);
}

uint32_t LoopHost::TickCount() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
}

void LoopHost::ShowMessage(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void LoopHost::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        LoopTimer* next = nullptr;
        for (LoopTimer* t : timers_)
            if (t->Enabled() && t->Interval() > 0 && (!next || t->Due() < next->Due())) next = t;
        // With no enabled timer to wait for, the run ends at once, even though `done` is still
        // false and time remains.
        if (!next) return;
        std::this_thread::sleep_until(std::min(next->Due(), end));
        // The sleep also stops at `end`, so a timer not yet due must not fire; the loop test then
        // sees the limit.
        if (Clock::now() < next->Due()) continue;
        // Like a window timer: the next interval counts from now, and a
        // timer that fell behind fires once, not once per missed interval.
        next->Restart();
        if (next->OnTimer) next->OnTimer();
    }
}

}  // namespace qv::host
