#pragma once
// Hooks for the tools around the editor, switched on by the environment:
//   QUORVANE_SCREENSHOT=<file.png>  save a picture of the main window once
//       it has been shown for QUORVANE_SCREENSHOT_DELAY ms (default 2500),
//       on page QUORVANE_SCREENSHOT_TAB (0 to 2), then quit; with
//       QUORVANE_SCREENSHOT_WINDOW=about the About box instead; =tooltip
//       the screen with the tool tip of effect 127 in the browser list;
//       =saveprompt the screen with the question asked on closing (drop a
//       picture first, so there is something unsaved);
//   QUORVANE_SCREENSHOT_DROP=<file:file:...>  drop these files on the
//       window at start (pictures in the strip for a screenshot);
//   QUORVANE_SCREENSHOT_RUN=1  then start the slideshow run;
//   QUORVANE_REPORT_SHOWN=1  print "shown" once the main window is shown,
//       then quit (the start-up benchmark).
#include <functional>
#include <string>
#include <vector>

class QTabWidget;
class QWidget;

namespace qv::editor {

// What the hooks may do to the main window.
struct StartupActions {
    std::function<void(const std::vector<std::string>& paths)> dropFiles;
    std::function<void()> run;
};

void InstallStartupHooks(QWidget& mainWindow, QTabWidget& pages, QWidget& aboutBox,
                         StartupActions actions = {});

}  // namespace qv::editor
