// PNG through libpng's simplified reader: palette, grey, 16-bit and gamma are
// converted by the library; alpha is composited on white.

#include <cstring>

#include <png.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The pHYs chunk, when it comes before the image data and counts per metre.
void ReadDensity(const Source& src, EncoderParams& params) {
    std::size_t pos = 8;
    while (pos + 12 <= src.size) {
        const std::uint32_t length = Be32(src.data + pos);
        const std::uint8_t* type = src.data + pos + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > src.size - pos - 12) return;
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            const std::uint8_t* d = src.data + pos + 8;
            if (d[8] != 1) return;
            const int x = DpiFromPerMetre(Be32(d)), y = DpiFromPerMetre(Be32(d + 4));
            if (x > 0 && y > 0) params.dpi_x = x, params.dpi_y = y;
            return;
        }
        pos += 12 + length;
    }
}

struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

}  // namespace

void DecodePng(const Source& src, Pictures& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, src.data, src.size))
        throw DecodeError(std::string("PNG: ") + image.message);
    CheckSize(image.width, image.height, src.limits);
    if (!out.WantsNext()) {
        out.Skip(static_cast<int>(image.width), static_cast<int>(image.height));
        return;
    }
    image.format = PNG_FORMAT_BGR;
    LoadedPicture picture;
    picture.format = "png";
    picture.picture.ResizeForOverwrite(static_cast<int>(image.width),
                                       static_cast<int>(image.height));
    const png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, picture.picture.Data(), picture.picture.Stride(),
                               nullptr))
        throw DecodeError(std::string("PNG: ") + image.message);
    ReadDensity(src, picture.params);
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
