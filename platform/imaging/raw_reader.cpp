// Camera raw files through LibRaw: demosaiced with the camera's white balance
// to 8-bit sRGB, the same way for every camera.

#include <algorithm>
#include <cstring>
#include <memory>

#include <libraw/libraw.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

struct ImageFreer {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw reports damaged data on standard error by default; a damaged file
// is ours to report (as the placeholder), not the library's.
void IgnoreDataError(void*, const char*, const int) {}

void Check(int code, const char* step) {
    if (code != LIBRAW_SUCCESS)
        throw DecodeError(std::string("raw: ") + step + ": " + libraw_strerror(code));
}

}  // namespace

void DecodeRaw(const Source& src, Pictures& out) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->set_dataerror_handler(IgnoreDataError, nullptr);
    raw->imgdata.params.use_camera_wb = 1;
    raw->imgdata.params.output_bps = 8;
    raw->imgdata.params.output_color = 1;  // sRGB
    Check(raw->open_buffer(const_cast<std::uint8_t*>(src.data), src.size), "open");
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    // The sensor data and the picture, both before anything is allocated.
    CheckSize(s.raw_width, s.raw_height, src.limits);
    CheckSize(s.iwidth, s.iheight, src.limits);
    CheckSize(s.width, s.height, src.limits);
    if (!out.WantsNext()) {
        // The size the processed picture will have (turned, pixel aspect).
        Check(raw->adjust_sizes_info_only(), "size");
        CheckSize(s.iwidth, s.iheight, src.limits);
        out.Skip(s.iwidth, s.iheight);
        return;
    }
    // Half size is a cheap reduced picture (no demosaicing).
    const int reduce_to = out.Request().reduce_to;
    if (reduce_to > 0 && std::max(s.width, s.height) / 2 >= reduce_to)
        raw->imgdata.params.half_size = 1;
    Check(raw->unpack(), "unpack");
    Check(raw->dcraw_process(), "process");
    int code = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, ImageFreer> image(raw->dcraw_make_mem_image(&code));
    Check(code, "convert");
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 ||
        (image->colors != 3 && image->colors != 1))
        throw DecodeError("raw: unexpected output");
    CheckSize(image->width, image->height, src.limits);
    const std::size_t needed = std::size_t(image->width) * image->height * image->colors;
    if (image->data_size < needed) throw DecodeError("raw: output cut short");
    LoadedPicture picture;
    picture.picture.Resize(image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        const std::uint8_t* p = image->data + std::size_t(y) * image->width * image->colors;
        std::uint8_t* d = picture.picture.Row(y);
        for (int x = 0; x < image->width; ++x, d += 3, p += image->colors) {
            if (image->colors == 3)
                d[0] = p[2], d[1] = p[1], d[2] = p[0];
            else
                d[0] = d[1] = d[2] = p[0];
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
