// The project commands: new, open, save.
#include <stdexcept>

#include "editor/slideshow_unit.h"

namespace qv::editor {

// Until opening packages exists, say so rather than ignore the file.
void TSlideshowForm::LoadSlideshow(const std::string& path) {
    throw std::runtime_error("Cannot open " + path + ": opening slideshows is not available yet");
}

}  // namespace qv::editor
