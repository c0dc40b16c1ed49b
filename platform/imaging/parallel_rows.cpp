// Row bands over threads (see parallel_rows.h).

#include "platform/imaging/parallel_rows.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace qv::imaging::detail {

void ForRowBands(int height, int min_rows_per_band, const std::function<void(int, int)>& work) {
    if (height <= 0) return;
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int bands = std::clamp(height / std::max(1, min_rows_per_band), 1, std::min(cores, 16));
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(bands));
    int done = 0;  // rows handed out so far
    for (int i = 1; i < bands; ++i) {
        const int end = int(std::int64_t(height) * i / bands);
        try {
            threads.emplace_back(work, done, end);
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one does the rest
        }
        done = end;
    }
    // The last band in this thread.
    work(done, height);
    for (std::thread& t : threads) t.join();
}

}  // namespace qv::imaging::detail
