#pragma once
// Long work without freezing the window: the event loop keeps turning
// (painting, timers) while the work runs on worker threads, and the user's
// input is held back meanwhile so no second command starts half-way; Esc
// can stop the work. Work that lasts longer than a moment shows the busy
// pointer until it ends.
#include <functional>

namespace qv::editor {

// Turns the event loop until `finished` is true, calling `tick` about every
// 15 ms (and once more at the end). Mouse and keyboard input to the windows
// is swallowed; Esc calls `onEscape` when given.
void RunEventLoopUntil(const std::function<bool()>& finished, const std::function<void()>& tick,
                       const std::function<void()>& onEscape = {});

// Runs `job` on a thread of its own while the event loop turns (see above);
// an exception of the job is thrown again here.
void RunOffEventLoop(const std::function<void()>& job, const std::function<void()>& tick = {});

}  // namespace qv::editor
