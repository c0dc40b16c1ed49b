// TIFF through libtiff, page by page: a page whose pixels are not wanted is
// only measured from its directory. Each decoded page goes through libtiff's
// RGBA interface, which knows every photometric interpretation and
// compression the library was built with, a band of rows at a time, each row
// put where the page's orientation says; alpha is composited on white; the
// page's ICC profile is converted to sRGB.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "platform/imaging/colour_profile.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/orientation.h"

namespace qv::imaging::detail {
namespace {

// More pages than any real document; libtiff itself stops at looping pages.
constexpr int kMaxPages = 10000;

struct Memory {
    const std::uint8_t* data;
    toff_t size;
    toff_t pos;
    std::string error;
};

tsize_t Read(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (n < 0 || m->pos >= m->size) return 0;
    const toff_t count = std::min<toff_t>(toff_t(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return static_cast<tsize_t>(count);
}
tsize_t Write(thandle_t, tdata_t, tsize_t) {
    return -1;
}
toff_t Seek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    if (off > ~toff_t(0) - base) return toff_t(-1);
    m->pos = base + off;
    return m->pos;
}
int Close(thandle_t) {
    return 0;
}
toff_t Size(thandle_t h) {
    return static_cast<Memory*>(h)->size;
}
int Map(thandle_t h, tdata_t* base, toff_t* size) {
    auto* m = static_cast<Memory*>(h);
    *base = const_cast<std::uint8_t*>(m->data);
    *size = m->size;
    return 1;
}
void Unmap(thandle_t, tdata_t, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<Memory*>(user);
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        m->error = std::string(module ? module : "") + ": " + text;
    }
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct Closer {
    void operator()(TIFF* t) const { TIFFClose(t); }
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

void ReadDensity(TIFF* tif, EncoderParams& params) {
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y))
        return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double factor = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? 2.54 : 0.0;
    const double dx = x * factor + 0.5, dy = y * factor + 0.5;
    if (dx >= 1 && dy >= 1 && dx <= 65535 && dy <= 65535)
        params.dpi_x = static_cast<int>(dx), params.dpi_y = static_cast<int>(dy);
}

struct ImageEnd {
    void operator()(TIFFRGBAImage* img) const { TIFFRGBAImageEnd(img); }
};

// About this many bytes of RGBA rows at a time (whole strips or tiles).
constexpr std::size_t kBandBytes = 4 << 20;

// Plain 8-bit grey or RGB in one plane, in strips: read a row at a time,
// whatever the strips' size (the RGBA interface would need a band of whole
// strips, which for a page of one strip is the page at 4 bytes a pixel).
bool PlainStrips(TIFF* tif) {
    std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, extra_count = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    return !TIFFIsTiled(tif) && bits == 8 && planar == PLANARCONFIG_CONTIG && extra_count == 0 &&
           ((grey && samples == 1) || (photometric == PHOTOMETRIC_RGB && samples == 3));
}

void DecodeRows(TIFF* tif, Memory& memory, std::uint32_t width, std::uint32_t height,
                int orientation, Picture& picture) {
    std::uint16_t samples = 1, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    const tmsize_t line_size = TIFFScanlineSize(tif);
    if (line_size < tmsize_t(width) * samples) throw DecodeError("TIFF: bad row size");
    std::vector<std::uint8_t> line(static_cast<std::size_t>(line_size));
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    OrientedRows shown(picture, int(width), int(height), orientation);
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
            throw DecodeError("TIFF: " + memory.error);
        std::uint8_t* d = row.data();
        const std::uint8_t* s = line.data();
        if (samples == 1) {
            for (std::uint32_t x = 0; x < width; ++x, d += 3) {
                const std::uint8_t v = invert ? std::uint8_t(255 - s[x]) : s[x];
                d[0] = d[1] = d[2] = v;
            }
        } else {
            for (std::uint32_t x = 0; x < width; ++x, d += 3, s += 3)
                d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
        shown.Put(int(y), row.data());
    }
}

// Decodes the current page into picture, turned by orientation.
void DecodePage(TIFF* tif, Memory& memory, std::uint32_t width, std::uint32_t height,
                int orientation, Picture& picture) {
    std::uint32_t rows_per_strip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
    if (PlainStrips(tif) &&
        std::uint64_t(std::min(rows_per_strip, height)) * width * 4 > kBandBytes) {
        DecodeRows(tif, memory, width, height, orientation, picture);
        return;
    }
    char message[1024] = "";
    TIFFRGBAImage img;
    std::memset(&img, 0, sizeof img);
    if (!TIFFRGBAImageBegin(&img, tif, 1, message))
        throw DecodeError(std::string("TIFF: ") + message);
    std::unique_ptr<TIFFRGBAImage, ImageEnd> end(&img);
    // Rows as stored; the turn is ours, for all eight orientations.
    img.req_orientation = img.orientation;
    std::uint32_t unit = 1;  // rows per strip or tile
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<std::uint32_t>(unit, 1, height);
    const std::size_t row_bytes = std::size_t(width) * 4;
    std::uint32_t band =
        std::uint32_t(std::max<std::size_t>(1, kBandBytes / row_bytes / unit)) * unit;
    band = std::min(band, height);
    std::vector<std::uint32_t> raster(std::size_t(width) * band);
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    OrientedRows shown(picture, int(width), int(height), orientation);
    for (std::uint32_t top = 0; top < height; top += band) {
        const std::uint32_t rows = std::min(band, height - top);
        img.row_offset = int(top);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster.data(), width, rows))
            throw DecodeError("TIFF: " + memory.error);
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* s = &raster[std::size_t(r) * width];
            std::uint8_t* d = row.data();
            for (std::uint32_t x = 0; x < width; ++x, d += 3) {
                // Premultiplied by alpha: on white add the uncovered share.
                const std::uint32_t v = s[x];
                const int white = 255 - static_cast<int>(TIFFGetA(v));
                d[0] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetB(v) + white));
                d[1] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetG(v) + white));
                d[2] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetR(v) + white));
            }
            shown.Put(int(top + r), row.data());
        }
    }
}

// The open file, kept between two requests for its pages: the next page is
// the directory after the current one. Closed before its memory goes.
struct TiffState : ResumeState {
    Memory memory{nullptr, 0, 0, {}};
    std::unique_ptr<TIFFOpenOptions, Closer> options;
    std::unique_ptr<TIFF, Closer> tif;
};

std::unique_ptr<TiffState> Open(const Source& src) {
    auto state = std::make_unique<TiffState>();
    state->memory = Memory{src.data, toff_t(src.size), 0, {}};
    state->options.reset(TIFFOpenOptionsAlloc());
    TIFFOpenOptions* options = state->options.get();
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &state->memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &state->memory);
    // No single allocation inside libtiff beyond a page at the largest size.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(src.limits.max_pixels) * 8 + 65536);
    state->tif.reset(TIFFClientOpenExt("memory", "rm", &state->memory, Read, Write, Seek, Close,
                                       Size, Map, Unmap, options));
    if (!state->tif) throw DecodeError("TIFF: " + state->memory.error);
    return state;
}

}  // namespace

void DecodeTiff(const Source& src, Pictures& out) {
    std::unique_ptr<TiffState> state = TakeResumeState<TiffState>(src, out);
    if (state) {
        // Goes on from the page given last, the current directory.
        state->memory.error.clear();
        if (!TIFFReadDirectory(state->tif.get())) return;
    } else {
        state = Open(src);
    }
    TIFF* tif = state->tif.get();
    Memory& memory = state->memory;
    int page = int(out.size());
    do {
        if (++page > kMaxPages) throw DecodeError("TIFF: too many pages");
        std::uint32_t width = 0, height = 0;
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
        const int turn = ValidOrientation(orientation);
        CheckSize(width, height, RemainingLimits(out, src.limits));
        char message[1024] = "";
        if (!TIFFRGBAImageOK(tif, message)) throw DecodeError(std::string("TIFF: ") + message);
        const bool swap = OrientationSwapsSides(turn);
        if (!out.WantsNext()) {
            out.Skip(int(swap ? height : width), int(swap ? width : height), turn);
        } else {
            LoadedPicture picture;
            ReadDensity(tif, picture.params);
            DecodePage(tif, memory, width, height, turn, picture.picture);
            std::uint32_t profile_size = 0;
            const std::uint8_t* profile = nullptr;
            if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &profile_size, &profile) && profile)
                ConvertToSrgb(picture.picture, profile, profile_size);
            out.push_back(std::move(picture), turn);
        }
        if (out.Done()) {
            // Pages follow: the next request may go on from here.
            if (!TIFFLastDirectory(tif)) KeepResumeState(src, out, std::move(state));
            return;
        }
    } while (TIFFReadDirectory(tif));
}

}  // namespace qv::imaging::detail
