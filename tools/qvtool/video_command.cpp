// qvtool video: a package exported as an MP4 or WebM video, by the same code
// as the editor's "Export Video...".

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/package.h"
#include "platform/imaging/page_loader.h"
#include "playback/video_export.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"

namespace qv::tool {
namespace {

// Parses base 10 and rejects empty text, trailing characters and values outside [min, max].
// "30fps" stops at 'f', so *end is not the terminator and it fails. An overflowing number is
// clamped by strtol to LONG_MAX or LONG_MIN and so lands outside the range.
long WholeNumber(const std::string& option, const std::string& text, long min, long max) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < min || v > max)
        throw std::runtime_error(option + " takes a whole number from " + std::to_string(min) +
                                 " to " + std::to_string(max) + ", not \"" + text + "\"");
    return v;
}

// "WxH" with even sides, or "first" for the first picture's size.
std::pair<int, int> VideoSize(const std::string& text) {
    // {0, 0} stands for the first picture's size.
    if (text == "first") return {0, 0};
    // Splits at the first 'x': "1920x1080x2" leaves "1080x2" for the height, which WholeNumber
    // refuses.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw std::runtime_error("--size takes WxH (e.g. 1920x1080) or first, not \"" + text +
                                 "\"");
    const int w = static_cast<int>(WholeNumber("--size", text.substr(0, x), 2, 8192));
    const int h = static_cast<int>(WholeNumber("--size", text.substr(x + 1), 2, 8192));
    // Odd sides are refused, e.g. "1921x1080", even though each side alone passes WholeNumber.
    if (w % 2 || h % 2) throw std::runtime_error("--size takes even sides, not \"" + text + "\"");
    return {w, h};
}

// A bar on a terminal, a line per tenth otherwise.
class ProgressPrinter {
  public:
    ProgressPrinter() : terminal_(::isatty(2) == 1), start_(Clock::now()) {}
    bool operator()(int64_t done, int64_t total) {
        // A total of 0 counts as finished (100%), which also avoids dividing by zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (terminal_) {
            // The bar is redrawn only when the percentage changes, except the final call, which
            // always draws so that the closing newline is written.
            if (percent == shown_ && done != total) return true;
            const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
            // Extrapolates the elapsed rate: 30 s spent with a quarter done gives 30 × 3 = 90 s
            // left.
            const double left = done > 0 ? seconds * double(total - done) / double(done) : 0;
            // The precision takes that many '#' from the 40-character string: 50% gives 20, padded
            // to 40 by the width.
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\r[%-40.*s] %3d%%  %4.0f s left", filled,
                         "########################################", percent, left);
            if (done == total) std::fputc('\n', stderr);
        } else if (percent / 10 != shown_ / 10 || shown_ < 0) {
            std::fprintf(stderr, "%d%%\n", percent / 10 * 10);
        }
        shown_ = percent;
        // Always returns true.
        return true;
    }

  private:
    using Clock = std::chrono::steady_clock;
    bool terminal_;
    Clock::time_point start_;
    // -1 means nothing has been shown yet.
    int shown_ = -1;
};

}  // namespace

void Video(const Args& args) {
    if (args.size() < 2) UsageError("video");
    const std::string package = args[0], out = args[1];
    const auto format = video::FormatOfPath(out);
    if (!format)
        throw std::runtime_error("\"" + out + "\" has an unknown extension: use .mp4 or .webm");
    playback::VideoExportSettings settings;
    settings.format = *format;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so an option given last is refused before it is looked at.
        if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--size")
            std::tie(settings.width, settings.height) = VideoSize(v);
        else if (a == "--fps")
            settings.fps = static_cast<int>(WholeNumber(a, v, 1, 120));
        else if (a == "--quality")
            settings.quality = static_cast<int>(WholeNumber(a, v, 0, video::MaxQuality(*format)));
        else if (a == "--music")
            settings.musicLevel = static_cast<int>(WholeNumber(a, v, 0, playback::kMaxMusicLevel));
        else if (a == "--seed")
            settings.seed = static_cast<uint32_t>(WholeNumber(a, v, 0, UINT32_MAX));
        else
            UsageError("video");
    }

    // Declared before read and content, so it is destroyed last, after the export has loaded its
    // pictures through read.
    TemporaryWorkFolder work;
    SlideshowPackage read;
    try {
        // Read errors are rethrown with the package's name in front.
        read = ReadPackage(package, work.Path());
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot read the package \"" + package + "\": " + e.what());
    }
    playback::ShowContent content;
    content.pictureCount = static_cast<int>(read.pictures.size());
    // Pictures are loaded on demand, page 0 of each path. at() throws for an index out of range,
    // and read is captured by reference, so pictureAt is only usable within this function.
    content.pictureAt = [&read](int index) {
        return std::make_shared<const imaging::Picture>(
            imaging::LoadPicture(read.pictures.at(static_cast<size_t>(index)), 0).picture);
    };
    content.effectLines = read.effectLines;
    content.preferences = read.preferences;
    content.songs = read.songs;
    content.slides = read.slides;
    // Slide errors are reported but do not stop the export.
    for (const std::string& error : read.slideErrors)
        std::fprintf(stderr, "qvtool video: %s\n", error.c_str());
    if (content.pictureCount == 0)
        throw std::runtime_error("The package \"" + package + "\" holds no pictures");

    ProgressPrinter printer;
    // The printer's state lives here, so the callback only forwards each progress report to it.
    playback::ExportVideo(content, settings, out,
                          [&](int64_t done, int64_t total) { return printer(done, total); });
}

}  // namespace qv::tool
