#pragma once
// A host for tests: time stands still until Advance() moves it, and every
// timer that falls due on the way fires in order of its due time, so a test
// sees every tick deterministically. Message boxes are recorded, not shown.

#include <vector>

#include "platform/host/host.h"

namespace qv::host {

class FakeHost : public Host {
  public:
    explicit FakeHost(uint32_t startTick = 0) : now_(startTick) {}
    ~FakeHost() override;

    std::unique_ptr<Timer> CreateTimer() override;
    uint32_t TickCount() override { return now_; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ProcessMessages() override { ++processCalls; }
    uint32_t FrameIntervalMs() override { return frameIntervalMs; }

    // Moves the clock forward by ms milliseconds, one millisecond at a time,
    // firing every enabled timer whenever its interval has passed.
    void Advance(uint64_t ms);
    // Moves the clock without firing any timer (a stalled message loop).
    void Jump(uint32_t ms) { now_ += ms; }
    // Fires timers until `done` returns true or `limitMs` milliseconds passed;
    // returns the milliseconds that passed.
    uint64_t RunUntil(const std::function<bool()>& done, uint64_t limitMs);

    std::vector<std::string> messages;
    int processCalls = 0;
    // The refresh interval of the pretended display: 1 ms by default, so a
    // transition is sampled at every millisecond of its clock.
    uint32_t frameIntervalMs = 1;

  private:
    class FakeTimer;
    friend class FakeTimer;
    void FireDue();

    uint32_t now_;
    std::vector<FakeTimer*> timers_;  // live timers, in creation order
};

}  // namespace qv::host
