#pragma once
// The pictures of a package made on a thread of their own while the caller
// packs the ones already made: picture k + 1 is decoded, fitted and encoded
// while picture k is deflated, so a save keeps both cores busy.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {

class PicturePipeline {
  public:
    // Starts calling write(n, paths[n - 1]) for n = 1, 2 ... in order.
    PicturePipeline(std::vector<std::string> paths,
                    std::function<void(int n, const std::string& path)> write);
    // Stops after the picture being written and waits for the thread.
    ~PicturePipeline();
    PicturePipeline(const PicturePipeline&) = delete;
    PicturePipeline& operator=(const PicturePipeline&) = delete;

    // Returns once paths[index] is written; rethrows what writing it (or an
    // earlier picture) threw.
    void Await(size_t index);
    // Waits for every picture; rethrows a failure.
    void Finish();

  private:
    void Run();

    std::vector<std::string> paths_;
    std::function<void(int, const std::string&)> write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t done_ = 0;
    bool stop_ = false, ended_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: starts once everything above is made
};

}  // namespace qv
