// PNG through libpng's simplified reader: palette, grey, 16-bit and gamma are
// converted by the library; alpha is composited on white; an embedded ICC
// profile (iCCP) is converted to sRGB.

#include <algorithm>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "platform/imaging/colour_profile.h"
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

// A zlib stream inflated whole, empty when damaged or larger than a profile
// could be.
std::vector<std::uint8_t> Inflate(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMaxProfile = 4 << 20;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    std::vector<std::uint8_t> out(64 << 10);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.total_out == out.size()) {
            if (out.size() >= kMaxProfile) break;
            out.resize(out.size() * 2);
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        rc = inflate(&z, Z_NO_FLUSH);
    }
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    out.resize(produced);
    return out;
}

// The ICC profile of an iCCP chunk before the image data: a name, a
// compression method (0, zlib) and the compressed profile; empty when none.
std::vector<std::uint8_t> ReadProfile(const Source& src) {
    std::size_t pos = 8;
    while (pos + 12 <= src.size) {
        const std::uint32_t length = Be32(src.data + pos);
        const std::uint8_t* type = src.data + pos + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > src.size - pos - 12) return {};
        if (std::memcmp(type, "iCCP", 4) == 0) {
            const std::uint8_t* d = src.data + pos + 8;
            const std::uint8_t* end = d + length;
            const std::uint8_t* name_end = static_cast<const std::uint8_t*>(
                std::memchr(d, 0, std::min<std::size_t>(length, 80)));
            if (name_end == nullptr || end - name_end < 2 || name_end[1] != 0) return {};
            return Inflate(name_end + 2, std::size_t(end - name_end - 2));
        }
        pos += 12 + length;
    }
    return {};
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
    ConvertToSrgb(picture.picture, ReadProfile(src));
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
