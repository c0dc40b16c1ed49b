// Windows Metafile through libwmf, drawn by its GD device into true-colour
// pixels at 96 dots per inch (a metafile without a placeable header at
// libwmf's own default size), no larger than kMaxSide on its longer side;
// transparency is composited on white.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// A vector picture is drawn, not decoded: no need for more than a screen.
constexpr unsigned int kMaxSide = 4096;

struct ApiCloser {
    void operator()(wmfAPI* api) const {
        wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

}  // namespace

void DecodeWmf(const Source& src, Pictures& out) {
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                                WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw != nullptr) wmf_api_destroy(raw);
        throw DecodeError("WMF: cannot start the metafile player");
    }
    std::unique_ptr<wmfAPI, ApiCloser> api(raw);
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_image;
    if (src.size > 0x7FFFFFFF ||
        wmf_mem_open(api.get(), const_cast<unsigned char*>(src.data), long(src.size)) != wmf_E_None)
        throw DecodeError("WMF: cannot open");
    wmfD_Rect bbox;
    if (wmf_scan(api.get(), 0, &bbox) != wmf_E_None) throw DecodeError("WMF: damaged metafile");
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None || width == 0 ||
        height == 0)
        throw DecodeError("WMF: no size");
    if (std::max(width, height) > kMaxSide) {
        const double scale = double(kMaxSide) / std::max(width, height);
        width = std::max(1u, unsigned(std::lround(width * scale)));
        height = std::max(1u, unsigned(std::lround(height * scale)));
    }
    CheckSize(width, height, RemainingLimits(out, src.limits));
    if (!out.WantsNext()) {
        out.Skip(int(width), int(height));
        return;
    }
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    if (wmf_play(api.get(), 0, &bbox) != wmf_E_None || device->gd_image == nullptr)
        throw DecodeError("WMF: cannot draw");
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (pixels == nullptr) throw DecodeError("WMF: no pixels");

    LoadedPicture picture;
    picture.picture.ResizeForOverwrite(int(width), int(height));
    for (unsigned int y = 0; y < height; ++y) {
        std::uint8_t* d = picture.picture.Row(int(y));
        const int* s = pixels + std::size_t(y) * width;
        for (unsigned int x = 0; x < width; ++x, d += 3) {
            // GD: 7 bits of transparency (127 clear), then red, green, blue.
            const unsigned int v = unsigned(s[x]);
            const int clear = int(v >> 24 & 0x7F), cover = 127 - clear;
            auto mix = [&](unsigned int c) {
                return std::uint8_t((int(c & 0xFF) * cover + 255 * clear + 63) / 127);
            };
            d[0] = mix(v), d[1] = mix(v >> 8), d[2] = mix(v >> 16);
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
