#pragma once
// The multi-picture loader (library qv_imaging): one call takes a file and
// yields its pictures, one per page or frame, each with the encoder
// parameters captured from the source, for the JPEG writer.
//
// The format is decided by content first and by extension second. A file
// that is recognised as a picture but cannot be decoded (truncated, damaged,
// absurd header, beyond the limits) yields one placeholder picture in place
// of the page that failed, and no error; a file that is not recognised (or
// cannot be read at all) yields nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/picture.h"

namespace qv::imaging {

// One application (APPn, marker 0xE0 to 0xEF) or comment (COM, 0xFE) segment
// of a JPEG source, its payload without the marker and the length field.
struct JpegSegment {
    std::uint8_t marker = 0;
    std::vector<std::uint8_t> data;
    friend bool operator==(const JpegSegment&, const JpegSegment&) = default;
};

// What the JPEG writer needs from a picture's source. The defaults are what
// an entry carries when its source said nothing: baseline, 300 x 300 dpi, no
// extra segments.
struct EncoderParams {
    bool progressive = false;  // the source was a progressive JPEG
    int dpi_x = 300;           // density in dots per inch
    int dpi_y = 300;
    // Every APPn and COM segment of a JPEG source, in file order (the first
    // JFIF segment and any APP14 included: the writer leaves those out).
    std::vector<JpegSegment> segments;
    friend bool operator==(const EncoderParams&, const EncoderParams&) = default;
};

struct LoadedPicture {
    Picture picture;
    EncoderParams params;
    // "jpeg", "png", "jpeg2000", "tiff", "gif", "raw", "bmp", "ico", "cur",
    // "pcx", "dcx", "tga", "pnm", "wbmp", "psd", "dicom", "wmf", "heif" (HEIC and HEIF),
    // "avif", "webp", "jxl"; the format of the file also
    // for a placeholder.
    std::string format;
    bool placeholder = false;  // the picture is the placeholder picture
};

// Loads every picture of the file at path. Never throws for the content of
// the file (see above): running out of memory for a picture also gives the
// placeholder; only std::bad_alloc for the small placeholder itself escapes.
std::vector<LoadedPicture> LoadPictures(const std::string& path,
                                        const DecodeLimits& limits = DecodeLimits{});

// JPEG files only, for a program that reads nothing but the pictures our
// writer made (the player): this one is in qv_imaging_core, which links no
// image library but libjpeg. A JPEG file gives its picture or the
// placeholder; any other file gives nothing.
std::vector<LoadedPicture> LoadJpegPictures(const std::string& path,
                                            const DecodeLimits& limits = DecodeLimits{});

// The same for a file already in memory; name is only used for its extension.
std::vector<LoadedPicture> LoadPicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                                  const std::string& name,
                                                  const DecodeLimits& limits = DecodeLimits{});

// For a file that gives no pictures because it is of a kind the loader
// knows but cannot read (Enhanced Metafile: no maintained library draws
// one on this system), or of a registered format that says why (a video
// file without a video stream), the reason to tell the user; empty otherwise.
std::string UnsupportedFormatMessage(const std::string& path);

}  // namespace qv::imaging
