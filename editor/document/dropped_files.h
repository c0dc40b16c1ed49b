#pragma once
// What a file dropped on the editor window becomes, by its extension (letter
// case ignored): a picture for the time line, a song for the play list, a
// project to open, or nothing.

#include <string>

namespace qv::document {

enum class DroppedKind { Picture, Sound, Project, Other };

DroppedKind ClassifyDroppedFile(const std::string& path);

}  // namespace qv::document
