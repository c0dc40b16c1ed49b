/*
 * Provides the host services on Qt. Each timer wraps its own QTimer and calls OnTimer on every
 * timeout, the tick count runs from the host's construction, and the frame interval comes from the
 * primary screen's refresh rate.
 */
#include "editor/qt_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace qv::editor {
namespace {

class QtTimer final : public host::Timer {
  public:
    QtTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        // One second until SetInterval changes it.
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void SetInterval(uint32_t ms) override {
        // An unchanged interval returns early, so a running timer is not restarted.
        if (ms == Interval()) return;
        // QTimer::setInterval restarts a running timer, as a window timer does.
        timer_.setInterval(static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
    }
    uint32_t Interval() const override { return static_cast<uint32_t>(timer_.interval()); }
    void SetEnabled(bool enabled) override {
        if (enabled == timer_.isActive()) return;
        if (enabled)
            timer_.start();
        else
            timer_.stop();
    }
    bool Enabled() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

QtHost::QtHost() {
    clock_.start();
}

std::unique_ptr<host::Timer> QtHost::CreateTimer() {
    return std::make_unique<QtTimer>();
}

uint32_t QtHost::FrameIntervalMs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, a rate of 0 is passed on.
    return host::FrameIntervalOfRate(screen ? screen->refreshRate() : 0.0);
}

uint32_t QtHost::TickCount() {
    // The elapsed milliseconds are cut to 32 bits, so the count wraps after about 49.7 days.
    return static_cast<uint32_t>(clock_.elapsed());
}

void QtHost::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtHost::ProcessMessages() {
    QCoreApplication::processEvents();
}

}  // namespace qv::editor
