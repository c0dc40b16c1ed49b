#pragma once
// What the toolkit-free core needs from a toolkit: window timers, the system
// millisecond tick counter, message boxes and "let pending messages run".
// The editor implements it with Qt, the player with its SDL event loop, and
// tests with FakeHost, whose clock only moves when the test says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv::host {

// A window timer: while enabled it calls OnTimer every Interval() ms on the
// program's one thread. Setting a different interval, or enabling a disabled
// timer, restarts the count from now; setting the same value again changes
// nothing (a watch that keeps enabling a running timer must not reset it).
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void SetInterval(uint32_t ms) = 0;
    virtual uint32_t Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    std::function<void()> OnTimer;
};

// The frame interval of a display refreshed `hz` times a second, in whole
// milliseconds rounded down (at least 1); 16 when the rate is unknown.
inline uint32_t FrameIntervalOfRate(double hz) {
    if (!(hz > 0)) return 16;
    const double ms = 1000.0 / hz;
    return ms < 1.0 ? 1u : static_cast<uint32_t>(ms);
}

class Host {
  public:
    virtual ~Host() = default;
    // A new, disabled timer with an interval of 1000 ms.
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
    // A new, disabled timer for animation: while enabled it fires once per
    // refresh of the display (never a busy loop), so each frame drawn can
    // reach the screen. Its interval is FrameIntervalMs(); a host whose
    // screen paces the drawing itself may deliver a tick later, never sooner.
    virtual std::unique_ptr<Timer> CreateFrameTimer() {
        std::unique_ptr<Timer> timer = CreateTimer();
        timer->SetInterval(FrameIntervalMs());
        return timer;
    }
    // The display's refresh interval in whole milliseconds (at least 1).
    virtual uint32_t FrameIntervalMs() { return 16; }
    // Milliseconds since some start; wraps around at 2^32.
    virtual uint32_t TickCount() = 0;
    // A plain message box with an OK button; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Lets pending toolkit events (paints, input, timers) run once.
    virtual void ProcessMessages() = 0;
};

}  // namespace qv::host
