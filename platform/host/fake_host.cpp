#include "platform/host/fake_host.h"

#include <algorithm>

namespace qv::host {

class FakeHost::FakeTimer : public Timer {
public:
    explicit FakeTimer(FakeHost& host) : host_(&host) { host_->timers_.push_back(this); }
    ~FakeTimer() override {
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

    void Restart() { elapsed_ = 0; }
    // One millisecond passed; true when the timer falls due now.
    bool Count() {
        if (!enabled_ || interval_ == 0) return false;
        if (++elapsed_ < interval_) return false;
        elapsed_ = 0;
        return true;
    }
    void Detach() { host_ = nullptr; }

private:
    FakeHost* host_;
    uint32_t interval_ = 1000;
    uint32_t elapsed_ = 0;
    bool enabled_ = false;
};

FakeHost::~FakeHost() {
    for (FakeTimer* t : timers_) t->Detach();
}

std::unique_ptr<Timer> FakeHost::CreateTimer() { return std::make_unique<FakeTimer>(*this); }

void FakeHost::FireDue() {
    // Collect first: a handler may create, destroy or restart timers.
    std::vector<FakeTimer*> due;
    for (FakeTimer* t : timers_)
        if (t->Count()) due.push_back(t);
    for (FakeTimer* t : due) {
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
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
