#pragma once
// The player's show from the banner to the closing steps: the window, the
// form and the event loop wired together as the program runs them.

#include <functional>
#include <string>

#include "player/sdl_host.h"
#include "player/sdl_window.h"
#include "player/stop_signals.h"

namespace qv::player {

// Shows the slideshow of the package in `workFolder` until the window
// closes or a stop signal comes, then runs the closing steps (timers and
// music stopped, work folder deleted). `watch` sees the window as soon as it
// is made (tests and benchmarks watch what it shows). False when the
// slideshow could not be played.
bool ShowSlideshow(SdlHost& host, const std::string& workFolder, const StopSignals* stops = nullptr,
                   const std::function<void(SdlWindow&)>& watch = {});

}  // namespace qv::player
