#pragma once
// The web page export: a slideshow package written as one self-contained
// HTML file that plays the show in a browser. The page template (built by
// web/build, with the module, script and style inlined) gets the show's
// settings as a JSON data block and every picture and song as a base64 data
// block; nothing from the package is ever written as markup or script.

#include <cstdint>
#include <functional>
#include <string>

#include "common/slide_settings.h"

namespace qv::web {

// The file name of the page template beside the programs.
inline constexpr const char* kPageTemplateName = "quorvane-web-page.html";
// Shows whose pictures and songs take more than this many bytes get their
// pictures reduced unless told otherwise.
inline constexpr std::uint64_t kReduceAboveBytes = 50ull * 1000 * 1000;
// Reduced pictures fit this box, proportions kept.
inline constexpr int kReducedWidth = 1920;
inline constexpr int kReducedHeight = 1080;

enum class Reduce { kAuto, kAlways, kNever };

// Progress: items done of total (pictures and songs), and what is written.
using WebExportProgress = std::function<void(int done, int total, const std::string& what)>;

struct WebExportResult {
    std::uint64_t mediaBytes = 0;  // the pictures and songs as they went in
    std::uint64_t pageBytes = 0;
    bool reduced = false;
};

// Reads the package through workFolder (emptied and filled as the player
// does) and writes the page to outPath through a temporary file that is
// renamed at the end. Throws with a clear message on failure.
WebExportResult ExportWebPage(const std::string& packagePath, const std::string& templatePath,
                              const std::string& outPath, const std::string& workFolder,
                              Reduce reduce = Reduce::kAuto,
                              const WebExportProgress& progress = {});

// The same through a private work folder of its own, deleted at the end.
WebExportResult ExportWebPage(const std::string& packagePath, const std::string& templatePath,
                              const std::string& outPath, Reduce reduce,
                              const WebExportProgress& progress = {});

// Base64 (standard alphabet, padded) of a block of bytes.
std::string Base64(const std::uint8_t* data, std::size_t size);
// A JSON string literal of bytes: valid UTF-8 is kept, other bytes are taken
// as Latin-1; '<', '>', '&' and line separators are escaped, so the text can
// never end its data block.
std::string JsonString(const std::string& bytes);
// The media type a browser should decode these bytes as.
std::string PictureType(const std::uint8_t* data, std::size_t size);
std::string SongType(const std::string& name);
// The pictures' own settings as a JSON object: "autoMotion" (the seed, only
// when automatic motion is on) and "pictures", one object per picture with
// the keys it sets ("view" in tenths, "effect", "duration" in ms, "motion"
// as eight fractions, start then end frame, "ease"). Unknown fields stay out.
std::string SlidesJson(const SlideSettingsList& slides, std::size_t pictureCount);

}  // namespace qv::web
