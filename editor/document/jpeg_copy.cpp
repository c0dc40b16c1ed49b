/*
 * Decides whether a JPEG file already has the writer's encoding. It checks the file's first bytes
 * for the JFIF segment, reads only the header with libjpeg, and rejects a file whose colour
 * profile the loader would convert. It then compares components, sampling, table assignment and
 * quantisation tables with a compressor set up at quality 80. Any libjpeg error jumps back through
 * setjmp and makes the answer false.
 */
#include "editor/document/jpeg_copy.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "platform/imaging/colour_profile.h"

namespace qv::document {
namespace {

// pub comes first so that the jpeg_error_mgr pointer libjpeg holds can be cast back to ErrorJump
// in OnError.
struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default error exit, which ends the process, with a jump back to the
// setjmp in WriterWouldKeepJpeg.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are dropped.
void Silent(j_common_ptr, int) {}

// The writer's quantisation tables: the standard ones scaled to quality 80.
bool SameTablesAsWriter(const jpeg_decompress_struct& d) {
    // A throwaway compressor: jpeg_set_defaults and jpeg_set_quality fill in its tables as an
    // encode would, and nothing is written.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    bool same = true;
    for (int t = 0; t < 2 && same; ++t) {
        const JQUANT_TBL* a = d.quant_tbl_ptrs[t];
        const JQUANT_TBL* b = c.quant_tbl_ptrs[t];
        // Tables 0 and 1 must both exist and match value for value.
        same = a && b && std::memcmp(a->quantval, b->quantval, sizeof a->quantval) == 0;
    }
    // Any further table in the file means it differs from the writer's output.
    for (int t = 2; t < NUM_QUANT_TBLS && same; ++t) same = d.quant_tbl_ptrs[t] == nullptr;
    jpeg_destroy_compress(&c);
    return same;
}

}  // namespace

bool WriterWouldKeepJpeg(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    // The first marker after SOI must be the JFIF segment.
    unsigned char head[11] = {};
    // A file shorter than this head is rejected before libjpeg sees it.
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
    if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF || head[3] != 0xE0 ||
        std::memcmp(head + 6, "JFIF", 5) != 0)
        return false;
    // The decoder reads from the start again, the bytes just checked included.
    std::rewind(file.get());

    jpeg_decompress_struct d{};
    ErrorJump err{};
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = Silent;
    // setjmp returns nonzero when OnError jumps back; the decoder is destroyed there before
    // returning.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, file.get());
    // Only APP2 segments are saved, each up to the largest segment length, for the profile check
    // below.
    jpeg_save_markers(&d, JPEG_APP0 + 2, 0xFFFF);
    // Only the header is read; no pixels are decoded.
    jpeg_read_header(&d, TRUE);
    // A colour profile that the loader applies makes the picture another
    // one: it is written again in sRGB, without the profile.
    std::vector<imaging::JpegSegment> app2;
    for (jpeg_saved_marker_ptr m = d.marker_list; m != nullptr; m = m->next)
        app2.push_back({static_cast<std::uint8_t>(m->marker),
                        std::vector<std::uint8_t>(m->data, m->data + m->data_length)});
    const std::vector<std::uint8_t> profile = imaging::detail::JpegProfile(app2);
    if (!profile.empty() && imaging::detail::ProfileConverts(profile.data(), profile.size())) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    // Three 8-bit YCbCr components with Huffman coding, JFIF without Adobe, density unit 1, the
    // first component sampled 2x2 and the others 1x1, and tables assigned 0, 1, 1. The table
    // comparison, the costliest test, runs only when all of these hold.
    const bool keep = d.num_components == 3 && d.jpeg_color_space == JCS_YCbCr &&
                      d.data_precision == 8 && !d.arith_code && d.saw_JFIF_marker &&
                      !d.saw_Adobe_marker && d.density_unit == 1 &&
                      d.comp_info[0].h_samp_factor == 2 && d.comp_info[0].v_samp_factor == 2 &&
                      d.comp_info[1].h_samp_factor == 1 && d.comp_info[1].v_samp_factor == 1 &&
                      d.comp_info[2].h_samp_factor == 1 && d.comp_info[2].v_samp_factor == 1 &&
                      d.comp_info[0].quant_tbl_no == 0 && d.comp_info[1].quant_tbl_no == 1 &&
                      d.comp_info[2].quant_tbl_no == 1 && SameTablesAsWriter(d);
    jpeg_destroy_decompress(&d);
    return keep;
}

}  // namespace qv::document
