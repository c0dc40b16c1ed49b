// JPEG through libjpeg-turbo: decodes straight into blue-green-red rows,
// turned as the Exif orientation asks, and captures progressive mode,
// density and the APPn and COM segments (within a budget). A reduced picture
// comes from DCT scaling, or from the Exif thumbnail when that is enough.

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/imaging/decoders.h"
#include "platform/imaging/exif.h"
#include "platform/imaging/orientation.h"

namespace qv::imaging::detail {
namespace {

// More scans than any real encoder writes; a crafted progressive file with
// thousands of empty scans would otherwise take very long.
constexpr int kMaxScans = 1000;

// What is kept of a source's segments for the writer. The JFIF, Exif and
// XMP (APP1), colour profile (APP2) and Adobe segments: up to 256 of them and
// 1 MB in all. Comments and other application segments are kept only within
// a small share of that (256 of them, 64 KB), so a file of many thousands of
// them costs nothing. Each segment counts its 4 bytes of marker and length.
constexpr std::size_t kMaxKeptBytes = 1 << 20;
constexpr std::size_t kMaxMinorBytes = 64 << 10;
constexpr std::size_t kMaxSegments = 256;  // of each kind

// Reads the APPn and COM segments as libjpeg meets them, in linear time
// (libjpeg's own saving appends each to the end of a list).
struct SegmentKeeper {
    std::vector<JpegSegment>* segments;
    std::size_t bytes = 0, minor_bytes = 0;
    std::size_t major_count = 0, minor_count = 0;
    bool failed = false;  // out of memory while keeping one
};

struct ErrorManager {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;  // image data ran out
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Running out of data is a warning in libjpeg: the source manager pads with
// an end-of-image marker. Only when the entropy decoder then lacks bits it
// needs (JWRN_HIT_MARKER) is image data missing; a missing EOI alone, or
// whole progressive scans missing at the end, still give a whole picture.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (code == JWRN_HIT_MARKER || (code == JWRN_JPEG_EOF && d->output_height == 0))
            err->truncated = true;
    }
    cinfo->err->num_warnings++;
}

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

int ToDpi(int density, int unit) {
    if (density <= 0) return 0;
    if (unit == 1) return density;
    if (unit == 2) return static_cast<int>(density * 2.54 + 0.5);
    return 0;
}

// The resolution in an Exif segment (APP1): the first picture's XResolution,
// YResolution and ResolutionUnit. Returns false when there is none. Every
// offset is checked against the segment.
bool ExifDensity(const std::vector<std::uint8_t>& d, int* dpi_x, int* dpi_y) {
    if (d.size() < 14 || std::memcmp(d.data(), "Exif\0\0", 6) != 0) return false;
    const std::uint8_t* t = d.data() + 6;
    const std::size_t n = d.size() - 6;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M')) return false;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? t[at] | t[at + 1] << 8 : t[at] << 8 | t[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return false;
    const std::size_t ifd = u32(4);
    if (ifd > n - 2 || ifd < 8) return false;
    const std::size_t count = u16(ifd);
    double x = 0, y = 0;
    int unit = 2;  // inches unless said otherwise
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        if (e > n - 12) break;
        const std::uint32_t tag = u16(e), type = u16(e + 2);
        if (tag == 0x0128 && type == 3) unit = static_cast<int>(u16(e + 8));
        if ((tag == 0x011A || tag == 0x011B) && type == 5) {
            const std::size_t at = u32(e + 8);
            if (at > n - 8) continue;
            const std::uint32_t num = u32(at), den = u32(at + 4);
            if (den == 0) continue;
            (tag == 0x011A ? x : y) = double(num) / den;
        }
    }
    const double factor = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    x = x * factor + 0.5, y = y * factor + 0.5;
    if (!(x >= 1 && y >= 1 && x <= 65535 && y <= 65535)) return false;
    *dpi_x = static_cast<int>(x), *dpi_y = static_cast<int>(y);
    return true;
}

// Reads the next n bytes of the source into to (or skips them when to is
// null). False when the data ended (libjpeg's memory source then gives an
// end-of-image marker, which ends the header reading anyway).
bool ReadBytes(j_decompress_ptr cinfo, std::uint8_t* to, std::size_t n) {
    jpeg_source_mgr* src = cinfo->src;
    while (n > 0) {
        if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) return false;
        const std::size_t count = std::min<std::size_t>(n, src->bytes_in_buffer);
        if (to != nullptr) std::memcpy(to, src->next_input_byte, count), to += count;
        src->next_input_byte += count;
        src->bytes_in_buffer -= count;
        n -= count;
    }
    return true;
}

// The JFIF and Adobe facts libjpeg's own handlers would have taken.
void Examine(j_decompress_ptr cinfo, int marker, const std::uint8_t* d, std::size_t n) {
    if (marker == JPEG_APP0 && n >= 14 && std::memcmp(d, "JFIF\0", 5) == 0) {
        cinfo->saw_JFIF_marker = TRUE;
        cinfo->JFIF_major_version = d[5];
        cinfo->JFIF_minor_version = d[6];
        cinfo->density_unit = d[7];
        cinfo->X_density = static_cast<UINT16>(d[8] << 8 | d[9]);
        cinfo->Y_density = static_cast<UINT16>(d[10] << 8 | d[11]);
    } else if (marker == JPEG_APP0 + 14 && n >= 12 && std::memcmp(d, "Adobe", 5) == 0) {
        cinfo->saw_Adobe_marker = TRUE;
        cinfo->Adobe_transform = d[11];
    }
}

// libjpeg's handler of every APPn and COM segment: keeps it within the
// budget, else skips it.
boolean ReadSegment(j_decompress_ptr cinfo) {
    auto* keeper = static_cast<SegmentKeeper*>(cinfo->client_data);
    std::uint8_t length_bytes[2];
    if (!ReadBytes(cinfo, length_bytes, 2)) return TRUE;
    const std::size_t length = std::size_t(length_bytes[0] << 8 | length_bytes[1]);
    const std::size_t n = length >= 2 ? length - 2 : 0;
    const int marker = cinfo->unread_marker;
    const bool major = marker == JPEG_APP0 || marker == JPEG_APP0 + 1 || marker == JPEG_APP0 + 2 ||
                       marker == JPEG_APP0 + 14;
    const std::size_t cost = n + 4;
    const bool keep = keeper->bytes + cost <= kMaxKeptBytes &&
                      (major ? keeper->major_count < kMaxSegments
                             : keeper->minor_count < kMaxSegments &&
                                   keeper->minor_bytes + cost <= kMaxMinorBytes);
    if (keep && !keeper->failed) {
        JpegSegment* segment = nullptr;
        try {
            keeper->segments->push_back(JpegSegment{static_cast<std::uint8_t>(marker), {}});
            segment = &keeper->segments->back();
            segment->data.resize(n);
        } catch (...) {
            keeper->failed = true;
            if (segment != nullptr) keeper->segments->pop_back();
            segment = nullptr;
        }
        if (segment != nullptr) {
            if (!ReadBytes(cinfo, segment->data.data(), n)) {
                keeper->segments->pop_back();
                return TRUE;
            }
            keeper->bytes += cost;
            if (major)
                ++keeper->major_count;
            else
                ++keeper->minor_count, keeper->minor_bytes += cost;
            Examine(cinfo, marker, segment->data.data(), n);
            return TRUE;
        }
    }
    // Not kept: still the JFIF and Adobe facts, from the segment's start.
    if (marker == JPEG_APP0 || marker == JPEG_APP0 + 14) {
        std::uint8_t start[14];
        const std::size_t head = std::min<std::size_t>(n, sizeof start);
        if (!ReadBytes(cinfo, start, head)) return TRUE;
        Examine(cinfo, marker, start, head);
        ReadBytes(cinfo, nullptr, n - head);
        return TRUE;
    }
    ReadBytes(cinfo, nullptr, n);
    return TRUE;
}

// The libjpeg calls live in Header and Pixels, between setjmp and longjmp:
// these frames hold no object with a destructor. Each returns false with
// err->message set on error.
bool Header(jpeg_decompress_struct* cinfo, ErrorManager* err, const Source& src,
            SegmentKeeper* keeper) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = &err->progress;
    jpeg_mem_src(cinfo, src.data, static_cast<unsigned long>(src.size));
    cinfo->client_data = keeper;
    jpeg_set_marker_processor(cinfo, JPEG_COM, ReadSegment);
    for (int i = 0; i < 16; ++i) jpeg_set_marker_processor(cinfo, JPEG_APP0 + i, ReadSegment);
    jpeg_read_header(cinfo, TRUE);
    if (keeper->failed) {
        std::snprintf(err->message, sizeof err->message, "out of memory");
        return false;
    }
    return true;
}

// Decodes at 1/scale_denom of the full size, each row put where orientation
// says.
bool Pixels(jpeg_decompress_struct* cinfo, ErrorManager* err, int scale_denom, int orientation,
            Picture* out, RowObserver* observer = nullptr) {
    if (setjmp(err->jump)) return false;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned int>(scale_denom);
    jpeg_calc_output_dimensions(cinfo);
    const int width = static_cast<int>(cinfo->output_width);
    const int height = static_cast<int>(cinfo->output_height);
    OrientedRows shown(*out, width, height, orientation);
    // A band of stored rows when they must be turned (or converted from
    // CMYK) before they go into place.
    constexpr int kBand = 64;
    JSAMPARRAY band = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                  JPOOL_IMAGE, cinfo->output_width * 4, kBand);
    jpeg_start_decompress(cinfo);
    if (static_cast<int>(cinfo->output_width) != width ||
        static_cast<int>(cinfo->output_height) != height ||
        cinfo->output_components != (cmyk ? 4 : 3)) {
        std::snprintf(err->message, sizeof err->message, "unexpected output size");
        return false;
    }
    if (!cmyk && shown.Direct()) {
        // Rows go to the observer in bands, as they are done.
        int told = 0;
        while (cinfo->output_scanline < cinfo->output_height) {
            JSAMPROW rows[4];
            int n = 0;
            for (; n < 4 && cinfo->output_scanline + n < cinfo->output_height; ++n)
                rows[n] = shown.Row(static_cast<int>(cinfo->output_scanline) + n);
            jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
            const int done = static_cast<int>(cinfo->output_scanline);
            if (observer != nullptr && (done - told >= kBand || done == height)) {
                observer->Rows(*out, told, done - told);
                told = done;
            }
        }
        if (observer != nullptr && told < height) observer->Rows(*out, told, height - told);
    } else {
        // Adobe writes CMYK inverted; without its segment take the plain form.
        const bool inverted = cinfo->saw_Adobe_marker != 0;
        while (cinfo->output_scanline < cinfo->output_height) {
            const int y0 = static_cast<int>(cinfo->output_scanline);
            int count = 0;
            while (count < kBand && cinfo->output_scanline < cinfo->output_height) {
                const JDIMENSION read =
                    jpeg_read_scanlines(cinfo, band + count, JDIMENSION(kBand - count));
                if (read == 0) break;  // no more data (a memory source never suspends)
                count += static_cast<int>(read);
            }
            if (count == 0) break;
            for (int r = 0; cmyk && r < count; ++r) {
                // In place: each 4-byte pixel becomes 3 bytes, never ahead of it.
                const std::uint8_t* p = band[r];
                std::uint8_t* d = band[r];
                for (JDIMENSION x = 0; x < cinfo->output_width; ++x, p += 4, d += 3) {
                    int c = p[0], m = p[1], yy = p[2], k = p[3];
                    if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                    d[0] = static_cast<std::uint8_t>((yy * k + 127) / 255);
                    d[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
                    d[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
                }
            }
            shown.PutBand(y0, count, band);
        }
    }
    if (err->truncated) {
        std::snprintf(err->message, sizeof err->message, "image data missing or damaged");
        return false;
    }
    return true;
}

class Decompressor {
  public:
    Decompressor() {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&err, 0, sizeof err);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = ErrorExit;
        err.pub.emit_message = EmitMessage;
        err.progress.progress_monitor = Progress;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    [[noreturn]] void Fail() const { throw DecodeError(std::string("JPEG: ") + err.message); }

    jpeg_decompress_struct cinfo;
    ErrorManager err;
};

// The largest DCT scaling (1/2, 1/4, 1/8) whose picture still covers
// reduce_to x reduce_to on its longer side; 1 when none does.
int ScaleDenominator(int width, int height, int reduce_to) {
    if (reduce_to <= 0) return 1;
    const int longer = std::max(width, height);
    for (int denom : {8, 4, 2})
        if ((longer + denom - 1) / denom >= reduce_to) return denom;
    return 1;
}

// The Exif thumbnail as the reduced picture, when it is at least reduce_to on
// its longer side and has the picture's proportions (no bars).
bool FromThumbnail(const JpegSegment& exif, int width, int height, int reduce_to, int orientation,
                   Picture* out) {
    std::size_t at = 0, length = 0;
    if (!ExifThumbnail(exif.data.data(), exif.data.size(), &at, &length)) return false;
    Decompressor thumb;
    SegmentKeeper keeper;
    std::vector<JpegSegment> ignored;
    keeper.segments = &ignored;
    const Source src{exif.data.data() + at, length, "jpg", DecodeLimits{}};
    if (!Header(&thumb.cinfo, &thumb.err, src, &keeper)) return false;
    const int tw = static_cast<int>(thumb.cinfo.image_width);
    const int th = static_cast<int>(thumb.cinfo.image_height);
    if (std::max(tw, th) < reduce_to || std::int64_t(tw) * th > 4000000) return false;
    const double ratio = double(width) / height, thumb_ratio = double(tw) / th;
    if (std::abs(ratio - thumb_ratio) > 0.02 * ratio) return false;
    Picture picture;
    if (!Pixels(&thumb.cinfo, &thumb.err, 1, orientation, &picture)) return false;
    *out = std::move(picture);
    return true;
}

}  // namespace

void DecodeJpeg(const Source& src, Pictures& out) {
    Decompressor d;
    LoadedPicture picture;
    picture.format = "jpeg";
    SegmentKeeper keeper;
    keeper.segments = &picture.params.segments;
    if (!Header(&d.cinfo, &d.err, src, &keeper)) d.Fail();
    const int width = static_cast<int>(d.cinfo.image_width);
    const int height = static_cast<int>(d.cinfo.image_height);
    if (!SizeAllowed(width, height, RemainingLimits(out, src.limits)))
        throw DecodeError("JPEG: picture too large: " + std::to_string(width) + " x " +
                          std::to_string(height));

    picture.params.progressive = d.cinfo.progressive_mode != 0;
    int dpi_x = 0, dpi_y = 0;
    if (d.cinfo.saw_JFIF_marker) {
        dpi_x = ToDpi(d.cinfo.X_density, d.cinfo.density_unit);
        dpi_y = ToDpi(d.cinfo.Y_density, d.cinfo.density_unit);
    }
    // The first Exif segment: the orientation, and without a density in the
    // JFIF segment (cameras write none), the source's resolution.
    JpegSegment* exif = nullptr;
    for (JpegSegment& s : picture.params.segments)
        if (s.marker == JPEG_APP0 + 1 && s.data.size() >= 6 &&
            std::memcmp(s.data.data(), "Exif\0\0", 6) == 0) {
            exif = &s;
            break;
        }
    int orientation = 1;
    if (exif != nullptr) {
        orientation = ExifOrientation(exif->data.data(), exif->data.size());
        if (!(dpi_x > 0 && dpi_y > 0)) ExifDensity(exif->data, &dpi_x, &dpi_y);
    }
    if (dpi_x > 0 && dpi_y > 0) {
        picture.params.dpi_x = dpi_x;
        picture.params.dpi_y = dpi_y;
    }
    const bool swap = OrientationSwapsSides(orientation);
    if (!out.WantsNext()) {
        out.Skip(swap ? height : width, swap ? width : height, orientation);
        return;
    }

    if (out.Request().params_only) {
        // As a decode would leave them, without the pixels.
        if (exif != nullptr && orientation != 1) SetExifOrientation(exif->data, 1);
        out.Skip(swap ? height : width, swap ? width : height, orientation);
        out.Kept().push_back(std::move(picture));
        return;
    }
    const int reduce_to = out.Request().reduce_to;
    bool done = false;
    if (reduce_to > 0 && exif != nullptr && std::max(width, height) > reduce_to)
        done = FromThumbnail(*exif, width, height, reduce_to, orientation, &picture.picture);
    // The observer hears of the rows of a full decode only (not of the Exif
    // thumbnail or a reduced one).
    RowObserver* observer = !done && src.rows != nullptr && reduce_to <= 0 &&
                                    src.rows->Start(picture.params)
                                ? src.rows
                                : nullptr;
    // Every row handed over is done before the picture leaves (or is freed
    // on a failure).
    struct Settle {
        RowObserver* observer;
        ~Settle() {
            if (observer != nullptr) observer->Settle();
        }
    } settle{observer};
    if (!done && !Pixels(&d.cinfo, &d.err, ScaleDenominator(width, height, reduce_to), orientation,
                         &picture.picture, observer))
        d.Fail();
    // The picture is upright now: the segment the writer carries over must
    // not turn it again.
    if (exif != nullptr && orientation != 1) SetExifOrientation(exif->data, 1);
    out.push_back(std::move(picture), orientation);
}

}  // namespace qv::imaging::detail
