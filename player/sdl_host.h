#pragma once
// The host on SDL: timers that the player's own event loop fires, SDL's
// millisecond tick counter, message boxes through SDL (standard error when
// there is no display), and "let pending events run".

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/host/host.h"
#include "player/stop_signals.h"

namespace qv::player {

class SdlHost final : public host::Host {
  public:
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::unique_ptr<host::Timer> CreateTimer() override;
    std::unique_ptr<host::Timer> CreateFrameTimer() override;
    uint32_t TickCount() override { return SDL_GetTicks(); }
    // The refresh interval of the display the window is on (of the first
    // display before there is a window).
    uint32_t FrameIntervalMs() override;
    // Waits for OK; without a display, or once a stop signal has come,
    // writes the text to standard error and returns at once.
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override;

    // Where events go, and the window message boxes belong to.
    std::function<void(const SDL_Event&)> onEvent;
    SDL_Window* parent = nullptr;
    // The stop signals a message box gives way to, and what then finishes
    // the program's leave-taking in its place (see StopSignals::Wait).
    StopSignals* stops = nullptr;
    std::function<void()> leaveDuringMessage;
    // False without a screen (no video, or SDL's dummy or offscreen driver),
    // or once a message box could not be shown.
    bool HasDisplay() const;

    // One turn of the event loop: waits for an event or the next due timer
    // (at most `maxWaitMs`), dispatches every pending event, then fires the
    // timers that are due.
    void RunOnce(uint32_t maxWaitMs = 100);

  private:
    class SdlTimer;
    void FireDueTimers();
    uint32_t MillisecondsToNextTimer();

    std::vector<SdlTimer*> timers_;  // live timers, in creation order
    bool canShowMessages_ = true;
};

}  // namespace qv::player
