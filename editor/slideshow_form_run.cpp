// The slideshow run in the main window.
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_RunSlideshowClick() {
    // The run of the time line comes with the run commands.
}

}  // namespace qv::editor
