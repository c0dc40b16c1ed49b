#pragma once
// The host services on Qt: QTimer window timers, a monotonic millisecond
// tick counter, message boxes and processing of pending events.
#include <QElapsedTimer>

#include "platform/host/host.h"

namespace qv::editor {

class QtHost final : public host::Host {
  public:
    QtHost();
    std::unique_ptr<host::Timer> CreateTimer() override;
    uint32_t TickCount() override;
    // The refresh interval of the primary screen: transition frames are
    // drawn at the rate the screen shows them and reach it through the
    // widgets' update().
    uint32_t FrameIntervalMs() override;
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override;

  private:
    QElapsedTimer clock_;
};

}  // namespace qv::editor
