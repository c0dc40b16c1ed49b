#include "editor/busy_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <exception>
#include <thread>

namespace qv::editor {
namespace {

// Holds back the user's input while work runs; Esc is the one key heard.
class InputHold final : public QObject {
  public:
    explicit InputHold(const std::function<void()>& onEscape) : onEscape_(onEscape) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (onEscape_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                    onEscape_();
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }

  private:
    const std::function<void()>& onEscape_;
};

}  // namespace

void RunEventLoopUntil(const std::function<bool()>& finished, const std::function<void()>& tick,
                       const std::function<void()>& onEscape) {
    if (!QCoreApplication::instance()) {
        // Without an application (tools), the work simply runs to its end.
        while (!finished()) {
            if (tick) tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (tick) tick();
        return;
    }
    InputHold hold(onEscape);
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(15);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (tick) tick();
        if (finished()) loop.quit();
    });
    if (tick) tick();
    if (finished()) return;
    timer.start();
    loop.exec();
    timer.stop();
}

void RunOffEventLoop(const std::function<void()>& job, const std::function<void()>& tick) {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        // Batch work: the waking event loop takes the core from it at once.
        sched_param param{};
        ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param);
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    struct Joiner {
        std::thread& t;
        ~Joiner() {
            if (t.joinable()) t.join();
        }
    } joiner{worker};
    RunEventLoopUntil([&] { return done.load(); }, tick);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qv::editor
