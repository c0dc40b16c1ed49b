#pragma once
// The bookkeeping every host's timer shares: interval and enabled flag, and
// a restart of the count whenever the interval changes or the timer is
// switched on (setting the same value again changes nothing).

#include <algorithm>
#include <vector>

#include "platform/host/host.h"

namespace qv::host {

class BasicTimer : public Timer {
  public:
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

  protected:
    // Starts counting the interval from now.
    virtual void Restart() = 0;

  private:
    uint32_t interval_ = 1000;
    bool enabled_ = false;
};

// Keeps a timer in its host's list for as long as both exist.
template <typename T>
class TimerRegistration {
  public:
    TimerRegistration(std::vector<T*>& list, T* timer) : list_(&list), timer_(timer) {
        list.push_back(timer);
    }
    ~TimerRegistration() {
        if (list_) list_->erase(std::remove(list_->begin(), list_->end(), timer_), list_->end());
    }
    TimerRegistration(const TimerRegistration&) = delete;
    TimerRegistration& operator=(const TimerRegistration&) = delete;
    // The host is going away before the timer.
    void Detach() { list_ = nullptr; }

  private:
    std::vector<T*>* list_;
    T* timer_;
};

}  // namespace qv::host
