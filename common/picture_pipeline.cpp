/*
 * Runs a picture writer on a worker thread and lets the caller wait for each picture by index. The
 * worker and the caller share done_, ended_, stop_ and failure_ under one mutex, and every change
 * is announced on changed_.
 */
#include "common/picture_pipeline.h"

namespace qv {

PicturePipeline::PicturePipeline(std::vector<std::string> paths,
                                 std::function<void(int n, const std::string& path)> write)
    : paths_(std::move(paths)), write_(std::move(write)), thread_([this] { Run(); }) {}

PicturePipeline::~PicturePipeline() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    thread_.join();
}

void PicturePipeline::Run() {
    for (size_t i = 0; i < paths_.size(); ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // stop_ is checked before each picture, so the destructor waits at most for the
            // picture being written.
            if (stop_) break;
        }
        try {
            write_(static_cast<int>(i) + 1, paths_[i]);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The failure is kept for Await, and no later picture is written.
            failure_ = std::current_exception();
            break;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = i + 1;
        changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void PicturePipeline::Await(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Wakes once this picture is done, or once the worker has ended by finishing, failing or
    // stopping.
    changed_.wait(lock, [&] { return done_ > index || ended_; });
    if (done_ > index) return;
    if (failure_) std::rethrow_exception(failure_);
    // The worker ended without a failure before reaching this index.
    throw std::logic_error("the picture was never written");
}

void PicturePipeline::Finish() {
    if (!paths_.empty()) Await(paths_.size() - 1);
}

}  // namespace qv
