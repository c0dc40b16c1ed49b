/*
 * Classifies a dropped file by the lower-cased extension of its bare file name, checked against
 * the picture table, then the sound table, then the single project extension; a name with no
 * point, or any extension in none of them, gives Other.
 */
#include "editor/document/dropped_files.h"

#include <algorithm>
#include <array>

#include "common/paths.h"

namespace qv::document {
namespace {

constexpr std::array<const char*, 28> kPictureExtensions = {
    ".bmp",  ".jpg", ".jpeg", ".jpe",  ".jif", ".jp2",  ".j2k",  ".jpc", ".j2c", ".tif",
    ".tiff", ".gif", ".pcx",  ".dib",  ".rle", ".ico",  ".png",  ".tga", ".pix", ".wmf",
    ".emf",  ".psd", ".heic", ".heif", ".hif", ".avif", ".webp", ".jxl"};
constexpr std::array<const char*, 2> kSoundExtensions = {".mp3", ".wav"};
constexpr const char* kProjectExtension = ".qv2";

// The extension of the file name, point included, in ASCII lower case.
std::string LowerExtension(const std::string& path) {
    const std::string name = BareFileName(path);
    // rfind takes the last point, so "a.tar.JPG" gives ".jpg" and a name ending in a point gives
    // ".".
    const size_t dot = name.rfind('.');
    // No point gives an empty string, which matches no table entry and so ends as Other.
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    // Only A to Z are folded; any other byte, non-ASCII included, stays as it is.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return ext;
}

template <size_t N>
bool In(const std::array<const char*, N>& table, const std::string& ext) {
    // An exact string comparison with each entry in turn, true on the first match.
    return std::any_of(table.begin(), table.end(), [&](const char* e) { return ext == e; });
}

}  // namespace

DroppedKind ClassifyDroppedFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (In(kPictureExtensions, ext)) return DroppedKind::Picture;
    if (In(kSoundExtensions, ext)) return DroppedKind::Sound;
    if (ext == kProjectExtension) return DroppedKind::Project;
    return DroppedKind::Other;
}

}  // namespace qv::document
