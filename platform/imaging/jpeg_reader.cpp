// JPEG through libjpeg-turbo: decodes straight into blue-green-red rows and
// captures progressive mode, density and every APPn and COM segment.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// More scans than any real encoder writes; a crafted progressive file with
// thousands of empty scans would otherwise take very long.
constexpr int kMaxScans = 1000;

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

// All libjpeg calls live here, between setjmp and longjmp: this frame holds
// no object with a destructor. Returns false with err->message set on error.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const Source& src,
                LoadedPicture* out) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = &err->progress;
    jpeg_mem_src(cinfo, src.data, static_cast<unsigned long>(src.size));
    jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
    for (int i = 0; i < 16; ++i) jpeg_save_markers(cinfo, JPEG_APP0 + i, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);

    if (!SizeAllowed(cinfo->image_width, cinfo->image_height, src.limits)) {
        std::snprintf(err->message, sizeof err->message, "picture too large: %u x %u",
                      cinfo->image_width, cinfo->image_height);
        return false;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    cinfo->dct_method = JDCT_ISLOW;

    out->params.progressive = cinfo->progressive_mode != 0;
    int dpi_x = 0, dpi_y = 0;
    if (cinfo->saw_JFIF_marker) {
        dpi_x = ToDpi(cinfo->X_density, cinfo->density_unit);
        dpi_y = ToDpi(cinfo->Y_density, cinfo->density_unit);
    }
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
        JpegSegment segment;
        segment.marker = static_cast<std::uint8_t>(m->marker);
        segment.data.assign(m->data, m->data + m->data_length);
        out->params.segments.push_back(std::move(segment));
    }
    // Without a density in the JFIF segment (cameras write none), the Exif
    // resolution is the source's.
    for (const JpegSegment& s : out->params.segments)
        if (!(dpi_x > 0 && dpi_y > 0) && s.marker == JPEG_APP0 + 1)
            ExifDensity(s.data, &dpi_x, &dpi_y);
    if (dpi_x > 0 && dpi_y > 0) {
        out->params.dpi_x = dpi_x;
        out->params.dpi_y = dpi_y;
    }

    out->picture.ResizeForOverwrite(static_cast<int>(cinfo->image_width),
                                    static_cast<int>(cinfo->image_height));
    jpeg_start_decompress(cinfo);
    if (static_cast<int>(cinfo->output_width) != out->picture.Width() ||
        static_cast<int>(cinfo->output_height) != out->picture.Height() ||
        cinfo->output_components != (cmyk ? 4 : 3)) {
        std::snprintf(err->message, sizeof err->message, "unexpected output size");
        return false;
    }
    if (!cmyk) {
        while (cinfo->output_scanline < cinfo->output_height) {
            JSAMPROW rows[4];
            int n = 0;
            for (; n < 4 && cinfo->output_scanline + n < cinfo->output_height; ++n)
                rows[n] = out->picture.Row(static_cast<int>(cinfo->output_scanline) + n);
            jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
        }
    } else {
        // Adobe writes CMYK inverted; without its segment take the plain form.
        const bool inverted = cinfo->saw_Adobe_marker != 0;
        JSAMPARRAY line = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                      JPOOL_IMAGE, cinfo->output_width * 4, 1);
        while (cinfo->output_scanline < cinfo->output_height) {
            std::uint8_t* row = out->picture.Row(static_cast<int>(cinfo->output_scanline));
            jpeg_read_scanlines(cinfo, line, 1);
            const std::uint8_t* p = line[0];
            for (JDIMENSION x = 0; x < cinfo->output_width; ++x, p += 4) {
                int c = p[0], m = p[1], y = p[2], k = p[3];
                if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                row[3 * x] = static_cast<std::uint8_t>((y * k + 127) / 255);
                row[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
                row[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
            }
        }
    }
    if (err->truncated) {
        std::snprintf(err->message, sizeof err->message, "image data missing or damaged");
        return false;
    }
    return true;
}

}  // namespace

void DecodeJpeg(const Source& src, Pictures& out) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.progress.progress_monitor = Progress;
    LoadedPicture picture;
    picture.format = "jpeg";
    bool ok = false;
    try {
        ok = DecodeInto(&cinfo, &err, src, &picture);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_destroy_decompress(&cinfo);
    if (!ok) throw DecodeError(std::string("JPEG: ") + err.message);
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
