#pragma once
// Where the time line meets files: pictures loaded into it, and the picture
// writer that a package uses to store it.

#include <functional>
#include <string>
#include <vector>

#include "common/package.h"
#include "editor/document/timeline.h"

namespace qv::document {

// Appends every page or frame of the picture file as an entry at the end,
// and one name per entry added (the file's name) to `names`. A file the
// loader does not recognise adds nothing. Returns the number of entries
// added. The entries read the file again when their pictures are needed.
int AppendPictureFile(Timeline& timeline, const std::string& path, std::vector<std::string>& names);

// Writes picture n as entry n - 1 in JPEG with that entry's encoder
// parameters, one picture at a time: an untouched JPEG file whose encoding
// the writer would keep, shown as stored, is copied as it is; any other
// picture is decoded (or taken from the cache) and encoded. The time line
// must outlive the writer; `written` (when set) hears of each picture done.
PictureWriter TimelinePictureWriter(const Timeline& timeline,
                                    std::function<void(int n)> written = {});

// Whether entry `index` goes into a package as a copy of its file.
bool CopiedAsIs(const Entry& entry);

}  // namespace qv::document
