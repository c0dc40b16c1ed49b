#include "player/start_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qv::player {

StartReport::StartReport() {
    const char* value = std::getenv("QUORVANE_STUB_MAIN_US");
    if (!value) return;
    stubMainUs_ = std::strtoll(value, nullptr, 10);
    wanted_ = stubMainUs_ > 0;
}

void StartReport::Check(const playback::PictureView& view) {
    // The first picture is on screen from the first frame of the transition
    // that brings it in (or at once, without one).
    if (!wanted_ || (!view.EffectRunning() && !view.Picture())) return;
    wanted_ = false;
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::fprintf(stderr, "first picture presented %.1f ms after the stub's main\n",
                 (now - stubMainUs_) / 1000.0);
    std::fflush(stderr);
}

}  // namespace qv::player
