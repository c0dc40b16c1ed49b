/*
 * Runs work while keeping the event loop turning. RunOffEventLoop starts the job on a worker
 * thread and waits in RunEventLoopUntil, which polls a finished test on a 15 ms timer inside a
 * nested QEventLoop. While it waits, InputHold swallows user input except Esc, and BusyPointer
 * shows the busy cursor after 200 ms; both are scoped objects that undo themselves when the wait
 * returns. Without a QCoreApplication the wait is a plain sleep loop.
 */
#include "editor/busy_loop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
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
        // Installed on the application object, the filter sees the events of every object, until
        // the destructor removes it.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (onEscape_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                    onEscape_();
                // Every key press is swallowed, Esc included, after onEscape_ is called.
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
            // Close is swallowed too, so no window can be shut while work runs.
            case QEvent::Close:
                return true;
            default:
                // Paint, timer and other events pass, so windows still redraw and the polling
                // timer still fires.
                return false;
        }
    }

  private:
    // Refers to the caller's function, which must outlive the hold; RunEventLoopUntil's parameter
    // does.
    const std::function<void()>& onEscape_;
};

// The busy pointer over the windows once work has lasted longer than a
// moment (turning a large picture, saving), until it ends. Not during a run,
// where the pointer stays hidden.
class BusyPointer final {
  public:
    BusyPointer() {
        // A QCoreApplication without a GUI has no cursor to set.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        const QCursor* current = QGuiApplication::overrideCursor();
        // A BlankCursor override means the pointer is hidden, as during a run, and it stays
        // hidden.
        if (current && current->shape() == Qt::BlankCursor) return;
        timer_.setSingleShot(true);
        timer_.setInterval(kBusyAfterMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            shown_ = true;
        });
        timer_.start();
    }
    ~BusyPointer() {
        timer_.stop();
        // Restores only what the timer set, so the override cursor stack stays balanced when work
        // ends within 200 ms.
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    static constexpr int kBusyAfterMs = 200;
    QTimer timer_;
    bool shown_ = false;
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
        // One last tick after finished turns true, so its final state is seen.
        if (tick) tick();
        return;
    }
    InputHold hold(onEscape);
    BusyPointer busy;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(15);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (tick) tick();
        if (finished()) loop.quit();
    });
    // A first tick and check before the loop: work that is already done returns without entering
    // the nested loop.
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
            // failure is written before done is set and read only after join, so no lock is needed
            // for it.
            failure = std::current_exception();
        }
        done = true;
    });
    // Joins the worker if RunEventLoopUntil throws, from tick for instance; destroying a joinable
    // std::thread would call std::terminate.
    struct Joiner {
        std::thread& t;
        ~Joiner() {
            if (t.joinable()) t.join();
        }
    } joiner{worker};
    RunEventLoopUntil([&] { return done.load(); }, tick);
    worker.join();
    // The job's exception reaches the caller on the calling thread.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qv::editor
