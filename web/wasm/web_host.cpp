#include "web/wasm/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/host/basic_timer.h"

namespace qv::web {

class WebHost::WebTimer : public host::BasicTimer {
  public:
    explicit WebTimer(WebHost& host) : host_(host), registration_(host.timers_, this) {}
    void Detach() { registration_.Detach(); }
    uint32_t Due() const { return start_ + Interval(); }
    // Due at `now` and not fired yet during this frame.
    bool DueAt(uint32_t now, uint32_t frame) const {
        return Enabled() && lastFrame_ != frame && static_cast<int32_t>(now - Due()) >= 0;
    }
    void Fire(uint32_t now, uint32_t frame) {
        lastFrame_ = frame;
        start_ = now;
        if (OnTimer) OnTimer();
    }

  protected:
    void Restart() override { start_ = host_.now_; }

  private:
    WebHost& host_;
    host::TimerRegistration<WebTimer> registration_;
    uint32_t start_ = 0;
    uint32_t lastFrame_ = 0;
};

WebHost::~WebHost() {
    for (WebTimer* t : timers_) t->Detach();
}

std::unique_ptr<host::Timer> WebHost::CreateTimer() {
    return std::make_unique<WebTimer>(*this);
}

void WebHost::AdvanceTo(uint32_t now) {
    if (static_cast<int32_t>(now - now_) > 0) now_ = now;
    const uint32_t frame = ++frame_;
    // One timer at a time, earliest due first: a handler may create, destroy,
    // enable or restart timers, so the list is looked at anew after each.
    for (;;) {
        WebTimer* next = nullptr;
        for (WebTimer* t : timers_)
            if (t->DueAt(now_, frame) &&
                (!next || static_cast<int32_t>(t->Due() - next->Due()) < 0))
                next = t;
        if (!next) return;
        next->Fire(now_, frame);
    }
}

void WebHost::ShowMessage(const std::string& text) {
    EM_ASM({ Module.showMessage(UTF8ToString($0)); }, text.c_str());
}

}  // namespace qv::web
