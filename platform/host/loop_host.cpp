#include "platform/host/loop_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace qv::host {

class LoopHost::LoopTimer : public Timer {
public:
    explicit LoopTimer(LoopHost& host) : host_(&host) { host_->timers_.push_back(this); }
    ~LoopTimer() override {
        if (host_) {
            auto& list = host_->timers_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    void SetInterval(uint32_t ms) override {
        if (ms == interval_) return;
        interval_ = ms;
        Restart();
    }
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        Restart();
    }
    bool Enabled() const override { return enabled_; }

    void Restart() { due_ = Clock::now() + std::chrono::milliseconds(interval_); }
    Clock::time_point Due() const { return due_; }
    void Detach() { host_ = nullptr; }

private:
    LoopHost* host_;
    uint32_t interval_ = 1000;
    bool enabled_ = false;
    Clock::time_point due_{};
};

LoopHost::LoopHost() : start_(Clock::now()) {}

LoopHost::~LoopHost() {
    for (LoopTimer* t : timers_) t->Detach();
}

std::unique_ptr<Timer> LoopHost::CreateTimer() { return std::make_unique<LoopTimer>(*this); }

uint32_t LoopHost::TickCount() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
}

void LoopHost::ShowMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void LoopHost::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        LoopTimer* next = nullptr;
        for (LoopTimer* t : timers_)
            if (t->Enabled() && t->Interval() > 0 && (!next || t->Due() < next->Due())) next = t;
        if (!next) return;
        std::this_thread::sleep_until(std::min(next->Due(), end));
        if (Clock::now() < next->Due()) continue;
        // Like a window timer: the next interval counts from now, and a
        // timer that fell behind fires once, not once per missed interval.
        next->Restart();
        if (next->OnTimer) next->OnTimer();
    }
}

}  // namespace qv::host
