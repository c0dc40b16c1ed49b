#pragma once
// Figures for the start-up benchmark (bench/windows/startup_bench.py): when
// the stub was started with QUORVANE_REPORT_START set, it hands the player
// the time of its own entry into main as QUORVANE_STUB_MAIN_US
// (microseconds of the system clock), and the player writes to standard
// error how long after that its first picture was presented. Without the
// variable nothing happens.

#include <cstdint>

#include "playback/picture_view.h"

namespace qv::player {

class StartReport {
  public:
    StartReport();  // reads the environment
    // Called once per turn of the event loop, after it has presented.
    void Check(const playback::PictureView& view);

  private:
    bool wanted_ = false;
    int64_t stubMainUs_ = 0;
};

}  // namespace qv::player
