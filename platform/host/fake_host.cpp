/*
 * Drives timers from a simulated clock: Advance and RunUntil step it one millisecond at a time,
 * and each step lets every registered timer count that millisecond, then fires the due ones in
 * creation order. Each timer joins the host's list when created and leaves it when destroyed,
 * unless the host was destroyed first and detached it.
 */
#include "platform/host/fake_host.h"

#include <algorithm>

#include "platform/host/basic_timer.h"

namespace qv::host {

class FakeHost::FakeTimer : public BasicTimer {
  public:
    explicit FakeTimer(FakeHost& host) : registration_(host.timers_, this) {}
    void Detach() { registration_.Detach(); }
    // One millisecond passed; true when the timer falls due now.
    bool Count() {
        if (!Enabled() || Interval() == 0) return false;
        // With an interval of 5 the count reaches 5 on the fifth counted millisecond, resets, and
        // fires again after five more.
        if (++elapsed_ < Interval()) return false;
        elapsed_ = 0;
        return true;
    }

  protected:
    void Restart() override { elapsed_ = 0; }

  private:
    TimerRegistration<FakeTimer> registration_;
    uint32_t elapsed_ = 0;
};

FakeHost::~FakeHost() {
    for (FakeTimer* t : timers_) t->Detach();
}

std::unique_ptr<Timer> FakeHost::CreateTimer() {
    return std::make_unique<FakeTimer>(*this);
}

void FakeHost::FireDue() {
    // Collect first: a handler may create, destroy or restart timers.
    std::vector<FakeTimer*> due;
    for (FakeTimer* t : timers_)
        if (t->Count()) due.push_back(t);
    for (FakeTimer* t : due) {
        // A handler earlier in this step may have destroyed this timer, so its pointer is used
        // only while still listed.
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        // Enabled is checked again because an earlier handler may have switched this timer off.
        if (t->Enabled() && t->OnTimer) t->OnTimer();
    }
}

void FakeHost::Advance(uint64_t ms) {
    for (uint64_t i = 0; i < ms; ++i) {
        ++now_;
        FireDue();
    }
}

uint64_t FakeHost::RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
    uint64_t passed = 0;
    while (passed < limitMs && !done()) {
        ++now_;
        ++passed;
        FireDue();
    }
    return passed;
}

}  // namespace qv::host
