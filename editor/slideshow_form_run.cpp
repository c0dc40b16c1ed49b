// The slideshow run in the main window (the sequencing lives in playback).
#include "editor/core/command_texts.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_RunSlideshowClick() {
    if (timeline_.Empty()) {
        SetStatus(kNothingToRun);
        return;
    }
    run_->StartRun();
}

void TSlideshowForm::PictureView4KeyPress(char key) {
    run_->RunViewKeyPress(key);
}

}  // namespace qv::editor
