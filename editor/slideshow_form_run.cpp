// The slideshow run in the main window (the sequencing lives in playback).
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_RunSlideshowClick() {
    run_->StartRun();
}

void TSlideshowForm::PictureView4KeyPress(char key) {
    run_->RunViewKeyPress(key);
}

}  // namespace qv::editor
