#pragma once
// A test-only way to compare the frames that the players of different
// systems draw: with QUORVANE_FRAME_DUMP=STEP:FILE in the environment, the
// first transition of the show is drawn once at STEP (0 to 1024) as soon as
// it runs, and that frame is written to FILE as a binary PPM picture. The
// show then goes on as usual. Without the variable nothing happens.

#include <string>

#include "playback/picture_view.h"

namespace qv::player {

class FrameDump {
  public:
    FrameDump();  // reads the environment
    // Called once per turn of the event loop.
    void Check(playback::PictureView& view);

  private:
    bool wanted_ = false;
    int step_ = 0;
    std::string file_;
};

}  // namespace qv::player
