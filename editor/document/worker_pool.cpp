#include "editor/document/worker_pool.h"

#include <pthread.h>
#include <sched.h>

namespace qv::document {

WorkerPool::WorkerPool(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    if (threads <= 0) threads = 1;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::DropPending() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
    if (running_ == 0) idle_.notify_all();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Run() {
    // Batch work: a waking event loop takes the core from it at once. Where
    // the policy cannot be set, the thread simply keeps the default.
    sched_param param{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        // A job reports its own failures; one that throws is simply over.
        try {
            job();
        } catch (...) {
        }
        std::lock_guard lock(mutex_);
        --running_;
        if (running_ == 0 && jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace qv::document
