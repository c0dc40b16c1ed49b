// JPEG 2000 (.jp2 files and bare code streams) through OpenJPEG. Grey, grey
// with alpha, RGB and YCbCr (sYCC) pictures at any precision, with
// subsampled components; alpha is composited on white. A probe reads the
// header only; a reduced picture is decoded at a lower resolution level.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <openjpeg.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// Read cursor over the source bytes, shared by the stream callbacks below and by OnError; error
// keeps the first message OpenJPEG reports, which the DecodeError texts carry.
struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    std::string error;
};

// At the end it returns -1 cast to OPJ_SIZE_T to signal end of stream; otherwise it copies what
// remains, up to n, e.g. size 100, pos 90, n 64 copies 10.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (m->pos >= m->size) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t count = std::min<std::size_t>(n, m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, count);
    m->pos += count;
    return count;
}
// A backward skip before the start fails with -1; a forward skip past the end leaves pos at size
// but still reports n bytes skipped.
OPJ_OFF_T Skip(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (n < 0) {
        if (std::size_t(-n) > m->pos) return -1;
        m->pos -= std::size_t(-n);
    } else {
        m->pos = std::size_t(n) > m->size - m->pos ? m->size : m->pos + std::size_t(n);
    }
    return n;
}
// Offsets beyond the data are refused; an offset equal to size is allowed and leaves the cursor at
// the end.
OPJ_BOOL SeekTo(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (n < 0 || std::size_t(n) > m->size) return OPJ_FALSE;
    m->pos = std::size_t(n);
    return OPJ_TRUE;
}
// Only the first message is kept, and trailing newlines are stripped from the stored text.
void OnError(const char* message, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (m->error.empty()) m->error = message;
    while (!m->error.empty() && m->error.back() == '\n') m->error.pop_back();
}
// Used for warnings and info, so they are dropped.
void Quiet(const char*, void*) {}

// opj_codec_t and opj_stream_t are both void: one deleter each.
struct CodecCloser {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamCloser {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageCloser {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// Component value at picture pixel (x, y), scaled to 0..255.
int Sample(const opj_image_comp_t& c, std::uint32_t x, std::uint32_t y) {
    // A picture pixel maps to its component sample through the subsampling factor, clamped to the
    // last column or row, e.g. dx 2 and x 5 give cx 2.
    const std::uint32_t cx = std::min(x / std::max<OPJ_UINT32>(c.dx, 1), c.w - 1);
    const std::uint32_t cy = std::min(y / std::max<OPJ_UINT32>(c.dy, 1), c.h - 1);
    std::int64_t v = c.data[std::size_t(cy) * c.w + cx];
    // Signed samples are shifted by half their range, so with 8 bits -128 becomes 0.
    if (c.sgnd) v += std::int64_t(1) << (c.prec - 1);
    const std::int64_t max = (std::int64_t(1) << c.prec) - 1;
    v = std::clamp<std::int64_t>(v, 0, max);
    // Rounded rescale to 0..255, e.g. 12 bits, max 4095, v 2048: (522240 + 2047) / 4095 = 128.
    return static_cast<int>((v * 255 + max / 2) / max);
}

// Rounds to the nearest integer, then limits it to 0..255.
std::uint8_t Clamp(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

void DecodeJpeg2000(const Source& src, Pictures& out) {
    // Data that opens with these four bytes is read as a bare code stream; anything else is read
    // as a .jp2 file.
    const bool codestream = src.size >= 4 && std::memcmp(src.data, "\xFF\x4F\xFF\x51", 4) == 0;
    // Declared before codec and stream, so it outlives both, which keep pointers to it.
    Memory memory{src.data, src.size, 0, {}};
    std::unique_ptr<opj_codec_t, CodecCloser> codec(
        opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    opj_set_error_handler(codec.get(), OnError, &memory);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) throw DecodeError("JPEG 2000: setup failed");
    // A stream that ends early is a damaged file, not a picture with a
    // blurred or missing end.
    opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);

    std::unique_ptr<opj_stream_t, StreamCloser> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    // No free function: memory lives on this stack frame.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_user_data_length(stream.get(), src.size);
    opj_stream_set_read_function(stream.get(), Read);
    opj_stream_set_skip_function(stream.get(), Skip);
    opj_stream_set_seek_function(stream.get(), SeekTo);

    opj_image_t* raw = nullptr;
    // The message can be empty when OpenJPEG reported nothing.
    if (!opj_read_header(stream.get(), codec.get(), &raw))
        throw DecodeError("JPEG 2000: " + memory.error);
    // From here the image is owned, so every throw below frees it.
    std::unique_ptr<opj_image_t, ImageCloser> image(raw);
    // Differences are taken in 64 bits, so large coordinates cannot overflow.
    const std::int64_t width = std::int64_t(image->x1) - image->x0;
    const std::int64_t height = std::int64_t(image->y1) - image->y0;
    CheckSize(width, height, src.limits);
    if (image->numcomps == 0) throw DecodeError("JPEG 2000: no components");
    // A zero factor would divide by zero in Sample, and precision 1..31 keeps its shifts in range.
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // Every component together is at most a few times the picture.
        if (c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31 ||
            std::int64_t(c.w) * c.h > std::int64_t(width) * height)
            throw DecodeError("JPEG 2000: bad component");
    }
    // A probe reports the size without decoding any pixels.
    if (!out.WantsNext()) {
        out.Skip(static_cast<int>(width), static_cast<int>(height));
        return;
    }
    // The lowest resolution level that still covers the reduced size.
    int reduce = 0;
    // Each level halves the sides, e.g. longer side 4000, reduce_to 500, six levels: 2000, 1000
    // and 500 still cover it, 250 does not, so reduce is 3.
    if (const int reduce_to = out.Request().reduce_to; reduce_to > 0) {
        opj_codestream_info_v2_t* info = opj_get_cstr_info(codec.get());
        // Without code stream info, levels stays 1 and no reduction is tried.
        int levels = 1;
        if (info != nullptr && info->m_default_tile_info.tccp_info != nullptr)
            levels = static_cast<int>(info->m_default_tile_info.tccp_info[0].numresolutions);
        opj_destroy_cstr_info(&info);
        const std::int64_t longer = std::max(width, height);
        while (reduce + 1 < levels && reduce < 30 && (longer >> (reduce + 1)) >= reduce_to)
            ++reduce;
        // If OpenJPEG refuses the factor, the full size is decoded and reduce falls back to 0, so
        // the shown size below matches.
        if (reduce > 0 && !opj_set_decoded_resolution_factor(codec.get(), OPJ_UINT32(reduce)))
            reduce = 0;
    }
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        throw DecodeError("JPEG 2000: " + memory.error);
    // Decoding can succeed yet leave a component empty, which Sample could not read.
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (image->comps[i].data == nullptr || image->comps[i].w == 0 || image->comps[i].h == 0)
            throw DecodeError("JPEG 2000: component without data");

    const opj_image_comp_t* comps = image->comps;
    const bool colour = image->numcomps >= 3;
    const bool ycc =
        colour && (image->color_space == OPJ_CLRSPC_SYCC || image->color_space == OPJ_CLRSPC_EYCC);
    // Alpha: the component after the colours, when present.
    const opj_image_comp_t* alpha = nullptr;
    // Alpha follows the colours: index 3 for colour, 1 for grey. It is taken when flagged, or
    // unflagged when it is the only extra component, e.g. four-component RGB.
    const OPJ_UINT32 alpha_index = colour ? 3 : 1;
    if (image->numcomps > alpha_index && comps[alpha_index].alpha)
        alpha = &comps[alpha_index];
    else if (image->numcomps == alpha_index + 1)
        alpha = &comps[alpha_index];

    LoadedPicture picture;
    // The shown size rounds up, e.g. width 1001 at reduce 2 (scale 4) gives 251.
    const std::int64_t scale = std::int64_t(1) << reduce;
    const std::int64_t shown_width = (width + scale - 1) / scale;
    const std::int64_t shown_height = (height + scale - 1) / scale;
    picture.picture.Resize(static_cast<int>(shown_width), static_cast<int>(shown_height));
    for (std::uint32_t y = 0; y < shown_height; ++y) {
        std::uint8_t* d = picture.picture.Row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < shown_width; ++x, d += 3) {
            int r, g, b;
            if (!colour) {
                r = g = b = Sample(comps[0], x, y);
            } else if (ycc) {
                // Full-range YCbCr with chroma centred on 128, e.g. Y 100, Cr offset 50 gives red
                // 100 + 70.1 = 170.
                const double Y = Sample(comps[0], x, y), cb = Sample(comps[1], x, y) - 128.0,
                             cr = Sample(comps[2], x, y) - 128.0;
                r = Clamp(Y + 1.402 * cr);
                g = Clamp(Y - 0.344136 * cb - 0.714136 * cr);
                b = Clamp(Y + 1.772 * cb);
            } else {
                r = Sample(comps[0], x, y), g = Sample(comps[1], x, y), b = Sample(comps[2], x, y);
            }
            if (alpha != nullptr) {
                const int a = Sample(*alpha, x, y);
                // Composites over white: a 0 gives 255 and a 255 keeps the colour; red 0 with a
                // 128 gives 32512 / 255 = 127.
                r = (r * a + 255 * (255 - a) + 127) / 255;
                g = (g * a + 255 * (255 - a) + 127) / 255;
                b = (b * a + 255 * (255 - a) + 127) / 255;
            }
            // Rows are stored blue, green, red.
            d[0] = static_cast<std::uint8_t>(b), d[1] = static_cast<std::uint8_t>(g),
            d[2] = static_cast<std::uint8_t>(r);
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
