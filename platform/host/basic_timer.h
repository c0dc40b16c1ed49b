#pragma once
// The bookkeeping every host's timer shares: interval, enabled flag, and a
// restart of the count whenever the interval changes or the timer is
// switched on (setting the same value again changes nothing). The timer
// registers with its host's list on creation and leaves it on destruction.

#include <algorithm>
#include <vector>

#include "platform/host/host.h"

namespace qv::host {

template <typename Derived>
class BasicTimer : public Timer {
public:
    explicit BasicTimer(std::vector<Derived*>& registry) : registry_(&registry) {
        registry_->push_back(static_cast<Derived*>(this));
    }
    ~BasicTimer() override {
        if (registry_) registry_->erase(std::remove(registry_->begin(), registry_->end(), this), registry_->end());
    }
    BasicTimer(const BasicTimer&) = delete;
    BasicTimer& operator=(const BasicTimer&) = delete;

    void SetInterval(uint32_t ms) override {
        if (ms == interval_) return;
        interval_ = ms;
        static_cast<Derived*>(this)->Restart();
    }
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        static_cast<Derived*>(this)->Restart();
    }
    bool Enabled() const override { return enabled_; }
    // The host is going away before the timer.
    void Detach() { registry_ = nullptr; }

private:
    std::vector<Derived*>* registry_;
    uint32_t interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace qv::host
