#pragma once
// Picture formats that libraries above the imaging layer add to the loader at
// start-up (the video files, read through a library that the player must not
// link). A registered format is chosen by the file's extension, before the
// built-in formats, and reads the file itself by its path.
//
// Register before any picture is loaded; the list is not guarded for
// registration from several threads.

#include <functional>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"

namespace qv::imaging {

struct RegisteredFormat {
    std::string name;                     // the LoadedPicture::format of its pictures
    std::vector<std::string> extensions;  // lower case, without the dot
    // Every picture of the file (nothing when it is not of this format).
    std::function<std::vector<LoadedPicture>(const std::string& path, const DecodeLimits&)> load;
    // The pages without their pixels, and one page; optional: without them
    // the loader takes them from `load`.
    std::function<std::vector<PageInfo>(const std::string& path, const DecodeLimits&)> probe;
    std::function<LoadedPicture(const std::string& path, int index, const DecodeLimits&)> page;
    // A sentence for the user about what loading the file leaves out (e.g.
    // frames beyond a cap), empty when nothing; optional.
    std::function<std::string(const std::string& path)> note;
    // Why a file with this extension gives no pictures (no video stream, say),
    // empty when it does or nothing better than "not a picture" is known;
    // optional.
    std::function<std::string(const std::string& path)> why;
};

void RegisterPictureFormat(RegisteredFormat format);
// The registered format for this file name's extension, or nullptr.
const RegisteredFormat* RegisteredFormatOf(const std::string& path);
// The note of the file's registered format, empty when there is none.
std::string PictureFileNote(const std::string& path);

}  // namespace qv::imaging
