/*
 * Encodes a Picture as JPEG through libjpeg, either into a file or into a buffer that libjpeg
 * allocates. WriteJpeg and EncodeJpeg both go through Run. Run installs an error manager whose
 * error_exit longjmps back into Compress, so a libjpeg error becomes a false return carrying
 * libjpeg's formatted message. Compress fixes every encoder setting except progression and
 * density, copies the caller's APPn and COM segments after the header, then feeds the rows in
 * batches. Run destroys the compressor whatever the outcome.
 */
#include "platform/imaging/jpeg_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace qv::imaging {
namespace {

// pub must stay first: cinfo->err points at it, and ErrorExit casts that pointer back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return. The message is formatted before the jump because Run reads
// it after Compress returns false.
void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Swallows warnings and trace messages, so encoding writes nothing to stderr.
void Silent(j_common_ptr, int) {}

// The settings every slideshow entry is written with, then the picture. All
// libjpeg calls live in this frame, which holds no object with a destructor.
bool Compress(jpeg_compress_struct* cinfo, ErrorManager* err, const Picture& picture,
              const EncoderParams& params, std::FILE* file, unsigned char** mem,
              unsigned long* mem_size) {
    // setjmp returns nonzero only when ErrorExit jumps back here, so any libjpeg error below ends
    // Compress with false.
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(cinfo);
    // A non-null file selects stdio output. Otherwise libjpeg allocates and grows *mem, and
    // *mem_size holds the byte count.
    if (file != nullptr)
        jpeg_stdio_dest(cinfo, file);
    else
        jpeg_mem_dest(cinfo, mem, mem_size);

    cinfo->image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo->image_height = static_cast<JDIMENSION>(picture.Height());
    // Picture rows are read as three bytes per pixel in blue, green, red order.
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);  // YCbCr, JFIF header, standard Huffman tables
    jpeg_set_colorspace(cinfo, JCS_YCbCr);
    jpeg_set_quality(cinfo, 80, TRUE);  // standard tables scaled, baseline values
    // Luma at 2x2 and both chroma components at 1x1 give 4:2:0: a 640x480 picture carries 320x240
    // chroma planes.
    cinfo->comp_info[0].h_samp_factor = 2;
    cinfo->comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo->comp_info[c].h_samp_factor = 1;
        cinfo->comp_info[c].v_samp_factor = 1;
    }
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->optimize_coding = FALSE;
    cinfo->smoothing_factor = 0;
    cinfo->arith_code = FALSE;
    cinfo->write_JFIF_header = TRUE;
    cinfo->write_Adobe_marker = FALSE;
    cinfo->density_unit = 1;  // dots per inch
    // A density that is zero, negative or beyond the 16-bit field falls back to 300, so 72 is kept
    // and 70000 becomes 300.
    cinfo->X_density =
        static_cast<UINT16>(params.dpi_x > 0 && params.dpi_x <= 65535 ? params.dpi_x : 300);
    cinfo->Y_density =
        static_cast<UINT16>(params.dpi_y > 0 && params.dpi_y <= 65535 ? params.dpi_y : 300);
    if (params.progressive) jpeg_simple_progression(cinfo);

    // Markers from jpeg_write_marker must come after jpeg_start_compress and before the first
    // scanline.
    jpeg_start_compress(cinfo, TRUE);
    bool first_jfif = true;
    for (const JpegSegment& segment : params.segments) {
        const bool app = segment.marker >= JPEG_APP0 && segment.marker <= JPEG_APP0 + 15;
        if (!app && segment.marker != JPEG_COM) continue;
        // The first APP0 starting with JFIF and a zero byte is skipped, because libjpeg has
        // already written its own; later ones are copied.
        if (segment.marker == JPEG_APP0 + 14) continue;  // Adobe
        if (segment.marker == JPEG_APP0 && first_jfif && segment.data.size() >= 5 &&
            std::memcmp(segment.data.data(), "JFIF\0", 5) == 0) {
            first_jfif = false;
            continue;
        }
        // The 16-bit length field counts its own two bytes, so 65533 is the largest payload that
        // fits.
        if (segment.data.size() > 65533) continue;  // cannot be one segment
        jpeg_write_marker(cinfo, segment.marker, segment.data.data(),
                          static_cast<unsigned int>(segment.data.size()));
    }
    // Rows go in batches of at most eight: a 20-row picture is sent as 8, 8 and 4.
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW rows[8];
        int n = 0;
        for (; n < 8 && cinfo->next_scanline + n < cinfo->image_height; ++n)
            rows[n] = const_cast<JSAMPROW>(picture.Row(static_cast<int>(cinfo->next_scanline) + n));
        jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
    }
    // For memory output, *mem and *mem_size are complete only after this.
    jpeg_finish_compress(cinfo);
    return true;
}

bool Run(const Picture& picture, const EncoderParams& params, std::FILE* file, unsigned char** mem,
         unsigned long* mem_size, std::string* message) {
    if (picture.Empty()) {
        *message = "empty picture";
        return false;
    }
    jpeg_compress_struct cinfo;
    // cinfo is zeroed so that jpeg_destroy_compress has nothing to free if Compress failed before
    // jpeg_create_compress set it up.
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = Silent;
    const bool ok = Compress(&cinfo, &err, picture, params, file, mem, mem_size);
    // Runs on both outcomes; the memory-output buffer is not freed here and stays with the caller.
    jpeg_destroy_compress(&cinfo);
    if (!ok) *message = err.message;
    return ok;
}

}  // namespace

void WriteJpeg(const Picture& picture, const EncoderParams& params, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    std::string message;
    errno = 0;  // what a failed write sets names the reason
    bool ok = Run(picture, params, file, nullptr, nullptr, &message);
    // stdio buffers its output, so a write error may show only at flush, even when libjpeg
    // reported success.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        ok = false;
        message = errno != 0 ? std::strerror(errno) : "write error";
    }
    // An fclose failure is reported only when nothing failed before, so the first error's message
    // is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        message = std::strerror(errno);
    }
    if (!ok) {
        // The partial file is deleted before throwing.
        std::remove(path.c_str());
        throw std::runtime_error("cannot write " + path + ": " + message);
    }
}

std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, const EncoderParams& params) {
    unsigned char* mem = nullptr;
    unsigned long mem_size = 0;
    std::string message;
    const bool ok = Run(picture, params, nullptr, &mem, &mem_size, &message);
    std::vector<std::uint8_t> bytes;
    if (ok) bytes.assign(mem, mem + mem_size);
    // mem is freed on both paths; on failure only the message is used.
    std::free(mem);
    if (!ok) throw std::runtime_error("cannot encode JPEG: " + message);
    return bytes;
}

}  // namespace qv::imaging
