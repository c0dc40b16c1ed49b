#pragma once
// The host of the web page: the page owns the clock and calls AdvanceTo with
// its time once per animation frame; every enabled timer whose interval has
// passed then fires once, in order of its due time. A timer that fell due
// several times during a long frame fires once, as a window timer does.
// Animation timers fire on every frame.

#include <vector>

#include "platform/host/host.h"

namespace qv::web {

class WebHost : public host::Host {
  public:
    WebHost() = default;
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    std::unique_ptr<host::Timer> CreateTimer() override;
    // Frame timers have an interval of 1 ms, so they fall due every frame.
    uint32_t FrameIntervalMs() override { return 1; }
    uint32_t TickCount() override { return now_; }
    // The page shows the text (as text, never as markup).
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override {}

    // Moves the clock to `now` (never backwards) and fires the timers due.
    void AdvanceTo(uint32_t now);

  private:
    class WebTimer;
    uint32_t now_ = 0;
    uint32_t frame_ = 0;             // counts AdvanceTo calls
    std::vector<WebTimer*> timers_;  // live timers, in creation order
};

}  // namespace qv::web
