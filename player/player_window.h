#pragma once
// What the player's main window shows and does, as the form drives it: the
// banner panel with its status line and progress bar, the change into and
// out of the borderless full-screen run, and closing. The SDL window
// implements it; tests record the calls.

#include <string>

#include "platform/gdi/bitmap.h"

namespace qv::player {

class PlayerWindow {
  public:
    virtual ~PlayerWindow() = default;

    // The status line of the banner ("" clears it).
    virtual void SetStatusText(const std::string& text) = 0;
    // The progress bar at the right of the status line.
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgress(int position, int maximum) = 0;

    // Saves the bounds, hides the banner panel so that the run view fills
    // the client area, makes the window borderless and full-screen, hides the
    // mouse pointer and gives the run view the keyboard.
    virtual void EnterRunState() = 0;
    // Back to the banner at its saved bounds.
    virtual void LeaveRunState() = 0;

    // Paints the window now.
    virtual void Repaint() = 0;
    // Gets the presentation of full-screen frames ready while the banner
    // still shows (the first transition then runs as smoothly as the others).
    // The colour shows wherever no frame of the run view reaches.
    virtual void PrepareRunView(gdi::Color /*background*/) {}
    // The size the run view will have in the run state (the screen's); false
    // when it is not known.
    virtual bool RunViewSize(int& /*width*/, int& /*height*/) const { return false; }
    // Asks the window to close; the closing steps follow once the current
    // handler has returned.
    virtual void Close() = 0;
};

}  // namespace qv::player
