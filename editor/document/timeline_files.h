#pragma once
// Where the time line meets files: pictures loaded into it, and the picture
// writer that a package uses to store it.

#include <string>
#include <vector>

#include "common/package.h"
#include "editor/document/timeline.h"

namespace qv::document {

// Appends every page or frame of the picture file as an entry at the end,
// and one name per entry added (the file's name) to `names`. A file the
// loader does not recognise adds nothing. Returns the number of entries added.
int AppendPictureFile(Timeline& timeline, const std::string& path, std::vector<std::string>& names);

// Writes picture n as entry n - 1 in JPEG with that entry's encoder
// parameters. The time line must outlive the writer.
PictureWriter TimelinePictureWriter(const Timeline& timeline);

}  // namespace qv::document
