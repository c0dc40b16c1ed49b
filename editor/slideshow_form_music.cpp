// The Music page controls that the window itself owns: Play and the volume.
#include "editor/slideshow_unit.h"

namespace qv::editor {

void TSlideshowForm::bt_PlayClick() { songs_->PlayClick(); }

void TSlideshowForm::VolumeBarChange() { songs_->VolumeBarChange(); }

}  // namespace qv::editor
