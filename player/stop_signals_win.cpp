// Windows: a GUI program gets no SIGTERM, SIGINT or SIGHUP; it is ended by
// closing its window (which runs the closing steps) or by the system. The
// watcher has nothing to watch, and a message waits as it always does.
#include "player/stop_signals.h"

namespace qv::player {

struct StopSignals::State {};

StopSignals::StopSignals() : state_(std::make_shared<State>()) {}
StopSignals::~StopSignals() = default;

bool StopSignals::Requested() const { return false; }

int StopSignals::ExitStatus() const { return 0; }

void StopSignals::SetWake(std::function<void()>) {}

void StopSignals::Wait(const std::function<void()>& wait, const std::function<void()>&) { wait(); }

}  // namespace qv::player
