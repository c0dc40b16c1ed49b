#pragma once
// What the picture dialogs (Add Text, Color Correction, Full Screen) use of the
// main window: its working picture, the hidden full-size copy of the selected
// time-line entry. The main window implements this; tests use a fake.
//
// Use by the main window: the dialogs are created before it, so it hands
// itself to each of them once, `dialog.SetWorkingPicture(this)` on
// TTextForm, TCommonColorForm and TFullScreenForm, and opens one with
// EditorDialogs::ShowModal(dialog). A dialog does its opening work when it
// is shown and does nothing while no working picture is set or the working
// picture is empty.
//
// Kept free of Qt so the dialogs' rules can be tested without a window.
#include <functional>

#include "platform/imaging/picture.h"

namespace qv::editor {

class WorkingPicture {
  public:
    virtual ~WorkingPicture() = default;

    // The working picture, 24-bit BGR. Empty when the time line is empty.
    virtual const imaging::Picture& Picture() const = 0;

    // Replaces the working picture by a copy of `picture` and refreshes the
    // hidden view. The time-line entry is not touched.
    virtual void ReplacePicture(const imaging::Picture& picture) = 0;
    // The same, taking the picture over instead of copying it.
    virtual void AdoptPicture(imaging::Picture&& picture) { ReplacePicture(picture); }

    // Runs work on a large picture (copies, colour arithmetic) so that the
    // window does not freeze: off the event loop in the main window, at once
    // by default. Exceptions of the work come back here.
    virtual void RunWork(const std::function<void()>& work) { work(); }

    // Writes the working picture into the selected time-line entry: replaces
    // the entry's picture, drops its cached thumbnail and redraws the strip;
    // captions and encoder settings stay. Does nothing when no entry is
    // selected.
    virtual void WriteToSelectedEntry() = 0;
};

}  // namespace qv::editor
