#pragma once
// A second editor's window opens offset from the first one's, not exactly
// over it. Each running editor holds a work folder (see work_folder_lock.h):
// the first the shared one, every later one a folder named after its
// process. The editors running besides this one are counted from those.
#include <string>

namespace qv::editor {

// How many other editors run, for the editor whose work folder is
// `ownFolder` (ending in "/"): the shared folder's holder when that is not
// us, plus every "TempSlideshow-<pid>" lock of another live process.
int OtherEditorsRunning(const std::string& ownFolder);

// The window's offset in pixels, right and down, for that count: one step
// per editor, starting over after eight so the window stays on screen.
int CascadeOffset(int otherEditors);

}  // namespace qv::editor
