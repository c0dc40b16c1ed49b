// qvtool probe: what the picture loader finds in files, one line per picture:
// FILE, index, WIDTHxHEIGHT (as shown, after any orientation) and the format.
// Only the pages' headers are read, no pixels are decoded: "placeholder"
// marks a page the headers already refuse (beyond the size limits, a header
// that cannot be read), while a page whose pixel data is damaged is listed
// with its format and gives the placeholder only when decoded. A file with
// no pictures is named on standard error with the reason. With
// --jpeg-params, each picture is decoded, one at a time, and the encoder
// parameters it carries follow its line, indented.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tools/qvtool/commands.h"

namespace qv::tool {
namespace {

std::string SegmentName(std::uint8_t marker) {
    if (marker == 0xFE) return "COM";
    return "APP" + std::to_string(marker - 0xE0);
}

// The identifier a segment starts with ("JFIF", "Exif", "ICC_PROFILE"), or
// the start of a comment.
std::string Label(const imaging::JpegSegment& segment) {
    std::string label;
    for (std::uint8_t c : segment.data) {
        if (c == 0 || label.size() >= 40) break;
        label += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return label;
}

void PrintParams(const imaging::EncoderParams& params) {
    std::printf("  progressive: %s\n", params.progressive ? "yes" : "no");
    std::printf("  density: %d x %d dpi\n", params.dpi_x, params.dpi_y);
    bool first_jfif = true;
    for (const imaging::JpegSegment& s : params.segments) {
        const std::string label = Label(s);
        // The writer leaves out the source's first JFIF segment and APP14.
        bool dropped = s.marker == 0xEE;
        if (s.marker == 0xE0 && first_jfif && label == "JFIF") dropped = true, first_jfif = false;
        std::printf("  segment: %s, %zu bytes, \"%s\"%s\n", SegmentName(s.marker).c_str(),
                    s.data.size(), label.c_str(), dropped ? " (not written again)" : "");
    }
}

// Why a file gave no pictures: it cannot be read, is no regular file (a
// FIFO is never opened for reading), or is of no picture format we read.
std::string WhyNoPictures(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    const std::string unsupported = imaging::UnsupportedFormatMessage(path);
    return unsupported.empty() ? "not a picture" : unsupported;
}

}  // namespace

void Probe(const Args& args) {
    bool params = false;
    std::size_t first = 0;
    if (!args.empty() && args[0] == "--jpeg-params") params = true, first = 1;
    if (args.size() <= first) UsageError("probe");
    int unrecognised = 0;
    for (std::size_t i = first; i < args.size(); ++i) {
        const auto pages = imaging::ProbePictures(args[i]);
        if (pages.empty()) {
            std::fprintf(stderr, "qvtool probe: %s: %s\n", args[i].c_str(),
                         WhyNoPictures(args[i]).c_str());
            ++unrecognised;
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            const imaging::PageInfo& p = pages[k];
            std::printf("%s\t%zu\t%dx%d\t%s\n", args[i].c_str(), k, p.width, p.height,
                        p.placeholder ? "placeholder" : p.format.c_str());
            if (params) PrintParams(imaging::LoadPicture(args[i], int(k)).params);
        }
    }
    std::fflush(stdout);
    if (unrecognised > 0)
        throw std::runtime_error(std::to_string(unrecognised) +
                                 " file(s) not recognised as pictures");
}

}  // namespace qv::tool
