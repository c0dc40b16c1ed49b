#pragma once
// Internal: the decoders behind LoadPictures. Each appends one LoadedPicture
// per page or frame to out (format set, placeholder false) and throws
// DecodeError when the input is damaged; the pages appended before the error
// stay, and the loader adds one placeholder for the page that failed.
// Every decoder checks the size against the limits before it allocates.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"

namespace qv::imaging::detail {

class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::string extension;  // lower case, without the dot
    DecodeLimits limits;
};

// Throws DecodeError when the size is not allowed.
void CheckSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

using Pictures = std::vector<LoadedPicture>;
using Decoder = void (*)(const Source&, Pictures&);

// Reads a regular file whole; false when it cannot (missing, a folder,
// unreadable, larger than any picture file could be).
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Runs the decoder; a failure, or no picture at all, gives the pictures
// decoded so far and then the placeholder. Every picture gets the format name.
Pictures DecodeOrPlaceholder(const char* format, Decoder decode, const Source& src);

// Dots per inch from a count per metre (PNG, BMP), 0 when absent.
int DpiFromPerMetre(double per_metre);

// The limits for the next picture of a file: max_pixels shrunk to what the
// pictures so far leave of max_total_pixels.
DecodeLimits RemainingLimits(const Pictures& so_far, const DecodeLimits& limits);

void DecodeJpeg(const Source& src, Pictures& out);
void DecodePng(const Source& src, Pictures& out);
void DecodeJpeg2000(const Source& src, Pictures& out);
void DecodeTiff(const Source& src, Pictures& out);
void DecodeGif(const Source& src, Pictures& out);
void DecodeRaw(const Source& src, Pictures& out);
void DecodeBmp(const Source& src, Pictures& out);  // BMP, DIB, RLE
void DecodeIco(const Source& src, Pictures& out);  // ICO and CUR
void DecodePcx(const Source& src, Pictures& out);
void DecodeDcx(const Source& src, Pictures& out);
void DecodeTga(const Source& src, Pictures& out);
void DecodePnm(const Source& src, Pictures& out);
void DecodeWbmp(const Source& src, Pictures& out);
void DecodePsd(const Source& src, Pictures& out);

// Decodes one device-independent bitmap: data starts at its information
// header. pixel_offset is where its pixels start, 0 for right after the
// header and the colour table. For an icon image the height counts the
// transparency mask too; transparent pixels become white.
LoadedPicture DecodeDib(const std::uint8_t* data, std::size_t size, std::size_t pixel_offset,
                        bool icon, const DecodeLimits& limits);

}  // namespace qv::imaging::detail
