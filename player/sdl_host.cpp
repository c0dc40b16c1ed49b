#include "player/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host/basic_timer.h"

namespace qv::player {

namespace {

bool DueBy(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}

// The dummy and offscreen drivers have no screen to show a box on (and SDL
// would otherwise try to open one of its own on $DISPLAY).
bool HeadlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// Waits up to `ms` milliseconds for an event.
bool WaitForEvent(SDL_Event& event, uint32_t ms) {
#if SDL_VERSION_ATLEAST(2, 0, 16)
    return SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0;
#else
    // Older SDL waits by polling every millisecond, which keeps a core busy
    // while a slide is shown: sleep in slices of a few milliseconds instead.
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        if (SDL_PollEvent(&event)) return true;
        const uint32_t passed = SDL_GetTicks() - start;
        if (passed >= ms) return false;
        SDL_Delay(std::min<uint32_t>(ms - passed, 5));
    }
#endif
}

}  // namespace

class SdlHost::SdlTimer final : public host::BasicTimer {
  public:
    // A paced timer keeps its ticks on a fixed grid of its interval (the
    // display's refreshes): a tick that came late does not push the next
    // one back.
    SdlTimer(SdlHost& host, bool paced) : registration_(host.timers_, this), paced_(paced) {}
    void Detach() { registration_.Detach(); }

    // A new interval or switching on starts the count from now.
    void Restart() override { due_ = SDL_GetTicks() + Interval(); }

    // Fires when due; the next count starts now, or for a paced timer one
    // interval after this tick was due (missed ticks are never made up).
    void FireIfDue(uint32_t now) {
        if (!Enabled() || Interval() == 0 || !DueBy(now, due_)) return;
        const uint32_t next = due_ + Interval();
        due_ = paced_ && !DueBy(now, next) ? next : now + Interval();
        if (OnTimer) OnTimer();
    }
    // Milliseconds until due, 0 when overdue; false when off.
    bool Wait(uint32_t now, uint32_t& ms) const {
        if (!Enabled() || Interval() == 0) return false;
        ms = DueBy(now, due_) ? 0 : due_ - now;
        return true;
    }

  private:
    host::TimerRegistration<SdlTimer> registration_;
    uint32_t due_ = 0;
    bool paced_;
};

SdlHost::SdlHost() = default;

SdlHost::~SdlHost() {
    for (SdlTimer* timer : timers_) timer->Detach();
}

std::unique_ptr<host::Timer> SdlHost::CreateTimer() {
    return std::make_unique<SdlTimer>(*this, false);
}

std::unique_ptr<host::Timer> SdlHost::CreateFrameTimer() {
    auto timer = std::make_unique<SdlTimer>(*this, true);
    timer->SetInterval(FrameIntervalMs());
    return timer;
}

uint32_t SdlHost::FrameIntervalMs() {
    const int display = parent ? std::max(SDL_GetWindowDisplayIndex(parent), 0) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return host::FrameIntervalOfRate(0);
    return host::FrameIntervalOfRate(mode.refresh_rate);
}

bool SdlHost::HasDisplay() const {
    return canShowMessages_ && !HeadlessVideo();
}

void SdlHost::ShowMessage(const std::string& text) {
    if (HasDisplay() && !(stops && stops->Requested())) {
        bool shown = false;
        const auto box = [&] {
            shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quorvane", text.c_str(),
                                             parent) == 0;
        };
        if (stops)
            stops->Wait(box, leaveDuringMessage ? leaveDuringMessage : [] {});
        else
            box();
        if (shown) return;
        if (!(stops && stops->Requested())) canShowMessages_ = false;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void SdlHost::ProcessMessages() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (onEvent) onEvent(event);
}

uint32_t SdlHost::MillisecondsToNextTimer() {
    const uint32_t now = SDL_GetTicks();
    uint32_t next = UINT32_MAX;
    for (const SdlTimer* timer : timers_) {
        uint32_t ms = 0;
        if (timer->Wait(now, ms)) next = std::min(next, ms);
    }
    return next;
}

void SdlHost::FireDueTimers() {
    // A handler may create, delete or switch timers: fire from a snapshot and
    // skip any timer that has gone meanwhile.
    const std::vector<SdlTimer*> snapshot = timers_;
    for (SdlTimer* timer : snapshot) {
        if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
        timer->FireIfDue(SDL_GetTicks());
    }
}

void SdlHost::RunOnce(uint32_t maxWaitMs) {
    const uint32_t wait = std::min(maxWaitMs, MillisecondsToNextTimer());
    SDL_Event event;
    if (wait == 0 ? SDL_PollEvent(&event) != 0 : WaitForEvent(event, wait)) {
        if (onEvent) onEvent(event);
        ProcessMessages();
    }
    FireDueTimers();
}

}  // namespace qv::player
