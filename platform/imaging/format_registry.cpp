/*
 * Keeps a process-wide list of picture formats added at run time and finds one by a file's
 * extension. Registering a name again replaces its entry; lookup returns the first format whose
 * extensions hold the lower-cased extension.
 */
#include "platform/imaging/format_registry.h"

#include <algorithm>
#include <cctype>

namespace qv::imaging {
namespace {

std::vector<RegisteredFormat>& Formats() {
    // Built on first use, so registration from other static initialisers finds it ready.
    static std::vector<RegisteredFormat> formats;
    return formats;
}

}  // namespace

void RegisterPictureFormat(RegisteredFormat format) {
    auto& formats = Formats();
    // Registering the same format again replaces it.
    std::erase_if(formats, [&](const RegisteredFormat& f) { return f.name == format.name; });
    formats.push_back(std::move(format));
}

const RegisteredFormat* RegisteredFormatOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The dot must follow the last slash: "dir.v2/clip" gives nullptr, while "Clip.MP4" is looked
    // up as "mp4".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const RegisteredFormat& f : Formats())
        if (std::find(f.extensions.begin(), f.extensions.end(), ext) != f.extensions.end())
            return &f;
    return nullptr;
}

std::string PictureFileNote(const std::string& path) {
    const RegisteredFormat* f = RegisteredFormatOf(path);
    return f && f->note ? f->note(path) : std::string();
}

}  // namespace qv::imaging
