#pragma once
// A host with real time and no toolkit: timers fire from RunUntil(), which
// sleeps until the next one falls due. For tools and benchmarks that run the
// core on the wall clock.

#include <chrono>
#include <vector>

#include "platform/host/host.h"

namespace qv::host {

class LoopHost : public Host {
  public:
    LoopHost();
    ~LoopHost() override;

    std::unique_ptr<Timer> CreateTimer() override;
    uint32_t TickCount() override;
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override {}

    // Fires due timers, in order of their due times, until `done` returns
    // true or `limit` has passed.
    void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

  private:
    class LoopTimer;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::vector<LoopTimer*> timers_;
};

}  // namespace qv::host
