#pragma once
// A few worker threads running queued jobs in order of arrival. Jobs not yet
// started can be dropped; the destructor drops them and waits for the ones
// running.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::document {

class WorkerPool {
  public:
    // One thread per core (at least one) unless told.
    explicit WorkerPool(int threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> job);
    // Drops the jobs not yet started.
    void DropPending();
    // Waits until every queued job has finished.
    void WaitIdle();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace qv::document
