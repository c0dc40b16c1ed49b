// Windows bitmaps (.bmp, .dib, .rle) and the images of icons and cursors: our
// own small decoder, as Debian has no library for them. Handles 1, 4, 8, 16,
// 24 and 32 bits per pixel, RLE4 and RLE8, bit fields, bottom-up and top-down
// rows, and the OS/2 core header.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6
};

// Locates one colour channel in a pixel word. `shift` is the lowest set bit and `bits` is the run
// of ones above it; 0x7C00 gives shift 10 and bits 5.
struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Mask(std::uint32_t m = 0) : mask(m) {
        // An empty mask would make the shift search below run forever.
        if (m == 0) return;
        while (((m >> shift) & 1) == 0) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1) != 0) ++bits;
    }
    std::uint8_t Extract(std::uint32_t v) const {
        if (bits == 0) return 0;
        const std::uint32_t x = (v & mask) >> shift;
        // The 32-bit case avoids shifting 1 by 32. The result scales x from 0..max to 0..255 with
        // rounding: 5 bits, x = 16 gives (4080 + 15) / 31 = 132.
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return static_cast<std::uint8_t>((std::uint64_t(x) * 255 + max / 2) / max);
    }
};

// Palette indices of an RLE-compressed picture, bottom row first; pixels the
// stream skips keep index 0.
void DecodeRle(ByteReader& in, bool four_bits, int width, int height,
               std::vector<std::uint8_t>& indices) {
    indices.assign(std::size_t(width) * height, 0);
    int x = 0, y = 0;
    // Writes outside the picture are dropped, but x still advances, so a long run cannot wrap into
    // the next row.
    auto put = [&](std::uint8_t index) {
        if (x < width && y < height) indices[std::size_t(y) * width + x] = index;
        ++x;
    };
    while (y < height && !in.AtEnd()) {
        // Each step reads a count and a value. With a count above zero, the value is repeated; in
        // 4-bit mode its high and low nibbles alternate, so count 5 with value 0x12 gives 1, 2, 1,
        // 2, 1.
        const int count = in.U8();
        const int value = in.U8();
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four_bits ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15)
                              : static_cast<std::uint8_t>(value));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // move
            // Both deltas only grow; rows count from the bottom, so a move always goes right and
            // up.
            x += in.U8();
            y += in.U8();
        } else {  // a run of literal pixels, padded to two bytes
            // In 4-bit mode, `value` pixels take half as many bytes, rounded up: 5 pixels take 3
            // bytes, and then one pad byte.
            const int bytes = four_bits ? (value + 1) / 2 : value;
            const std::uint8_t* p = in.Take(std::size_t(bytes));
            for (int i = 0; i < value; ++i)
                put(four_bits
                        ? static_cast<std::uint8_t>(i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 15)
                        : p[i]);
            if (bytes % 2 != 0) in.Skip(1);
        }
    }
}

}  // namespace

// `data` starts at the info header. A nonzero `pixel_offset` counts from there; zero means the
// pixels follow the colour table. For an icon, the stored height covers the colours and the mask
// together.
LoadedPicture DecodeDib(const std::uint8_t* data, std::size_t size, std::size_t pixel_offset,
                        bool icon, const DecodeLimits& limits) {
    ByteReader in(data, size);
    const std::uint32_t header_size = in.U32LE();
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = kRgb, colours_used = 0;
    std::int32_t x_per_metre = 0, y_per_metre = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool core = false;
    // The core header has 16-bit unsigned sizes, no compression field and 3-byte palette entries.
    if (header_size == 12) {  // OS/2 core header
        core = true;
        width = in.U16LE();
        height = in.U16LE();
        in.Skip(2);
        bpp = in.U16LE();
    } else if (header_size >= 16 && header_size <= 124) {
        width = static_cast<std::int32_t>(in.U32LE());
        height = static_cast<std::int32_t>(in.U32LE());
        in.Skip(2);  // planes
        bpp = in.U16LE();
        if (header_size >= 20) compression = in.U32LE();
        if (header_size >= 40) {
            in.Skip(4);  // image size
            x_per_metre = static_cast<std::int32_t>(in.U32LE());
            y_per_metre = static_cast<std::int32_t>(in.U32LE());
            colours_used = in.U32LE();
            in.Skip(4);  // important colours
        }
        if (header_size >= 52) masks[0] = in.U32LE(), masks[1] = in.U32LE(), masks[2] = in.U32LE();
        if (header_size >= 56) masks[3] = in.U32LE();
        // Longer headers carry more fields, which are not read. The seek puts the reader on the
        // colour table or the masks whatever the header length.
        in.Seek(header_size);
        // With the 40-byte header, the bit field masks come after the header instead of inside it.
        if (header_size == 40 && (compression == kBitFields || compression == kAlphaBitFields)) {
            masks[0] = in.U32LE(), masks[1] = in.U32LE(), masks[2] = in.U32LE();
            if (compression == kAlphaBitFields) masks[3] = in.U32LE();
        }
    } else {
        throw DecodeError("BMP: unknown header size " + std::to_string(header_size));
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (icon) height /= 2;  // the transparency mask follows the colours
    CheckSize(width, height, limits);
    // RLE rows always run bottom-up, and DecodeRle writes them that way.
    if (top_down && (compression == kRle4 || compression == kRle8))
        throw DecodeError("BMP: top-down RLE");
    switch (bpp) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw DecodeError("BMP: " + std::to_string(bpp) + " bits per pixel");
    }
    if ((compression == kRle8 && bpp != 8) || (compression == kRle4 && bpp != 4) ||
        ((compression == kBitFields || compression == kAlphaBitFields) && bpp != 16 && bpp != 32) ||
        compression > kAlphaBitFields || compression == 4 || compression == 5)
        throw DecodeError("BMP: unsupported compression " + std::to_string(compression));

    // Colour table.
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    if (bpp <= 8) {
        const std::uint32_t max = 1u << bpp;
        // If colours_used is 0 or above 2^bpp, the full table is used. Below, the count is cut to
        // what the file still holds; entries past it stay black.
        std::uint32_t count = colours_used == 0 || colours_used > max ? max : colours_used;
        const std::size_t entry = core ? 3 : 4;
        count = static_cast<std::uint32_t>(std::min<std::size_t>(count, in.Remaining() / entry));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* p = in.Take(entry);
            // Entries are stored blue, green, red, which is the picture's byte order, so they are
            // copied unchanged.
            palette[i] = {p[0], p[1], p[2]};
        }
        if (count == 0) throw DecodeError("BMP: no colour table");
    }
    // The colour table is read first, because its end is where the pixels start when no offset is
    // given.
    if (pixel_offset != 0) in.Seek(pixel_offset);

    LoadedPicture out;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int x_dpi = DpiFromPerMetre(x_per_metre), y_dpi = DpiFromPerMetre(y_per_metre);
    // The resolution is kept only when both axes give a usable value.
    if (x_dpi > 0 && y_dpi > 0) out.params.dpi_x = x_dpi, out.params.dpi_y = y_dpi;

    if (compression == kRle4 || compression == kRle8) {
        std::vector<std::uint8_t> indices;
        DecodeRle(in, compression == kRle4, w, h, indices);
        out.picture.Resize(w, h);
        for (int y = 0; y < h; ++y) {
            // The indices come bottom row first, so index row y fills picture row h - 1 - y.
            std::uint8_t* row = out.picture.Row(h - 1 - y);
            const std::uint8_t* idx = &indices[std::size_t(y) * w];
            for (int x = 0; x < w; ++x) std::memcpy(row + 3 * x, palette[idx[x]].data(), 3);
        }
        return out;
    }

    // Rows are padded to whole 32-bit words. For example, 3 pixels at 24 bits make 72 bits,
    // rounded up to 96, so the stride is 12 bytes.
    const std::size_t stride = ((std::size_t(w) * bpp + 31) / 32) * 4;
    // The check comes before Take so that the size is reported as cut short.
    if (stride * std::size_t(h) > in.Remaining()) throw DecodeError("BMP: pixel data cut short");
    const std::uint8_t* pixels = in.Take(stride * std::size_t(h));
    // Without masks in the header, 16-bit pixels default to 5-5-5 and 32-bit pixels to 8-8-8. Only
    // a 32-bit icon gets a default alpha in the top byte.
    const Mask r(masks[0]    ? masks[0]
                 : bpp == 16 ? 0x7C00
                             : 0xFF0000),
        g(masks[1]    ? masks[1]
          : bpp == 16 ? 0x03E0
                      : 0xFF00),
        b(masks[2]    ? masks[2]
          : bpp == 16 ? 0x001F
                      : 0xFF),
        a(masks[3] != 0       ? masks[3]
          : icon && bpp == 32 ? 0xFF000000u
                              : 0);
    const bool use_masks = compression == kBitFields || compression == kAlphaBitFields || bpp == 16;
    // An icon's 32-bit image carries alpha; when every alpha is 0 the mask
    // below decides instead.
    bool alpha = a.mask != 0;
    // The whole image is scanned first, so the choice between alpha and the mask applies to every
    // pixel alike.
    if (alpha && bpp == 32) {
        bool any = false;
        for (int y = 0; y < h && !any; ++y) {
            const std::uint8_t* s = pixels + std::size_t(y) * stride;
            for (int x = 0; x < w && !any; ++x)
                any = a.Extract(s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16 |
                                std::uint32_t(s[4 * x + 3]) << 24) != 0;
        }
        alpha = any;
    }
    out.picture.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = pixels + std::size_t(y) * stride;
        std::uint8_t* d = out.picture.Row(top_down ? y : h - 1 - y);
        for (int x = 0; x < w; ++x, d += 3) {
            if (bpp <= 8) {
                // Indexed pixels take the high bits of a byte first. At 4 bits, x = 3 gives
                // per_byte 2 and shift 0, so it reads the low nibble of byte 1.
                const int per_byte = 8 / bpp;
                const int shift = 8 - bpp * (x % per_byte + 1);
                const int index = (s[x / per_byte] >> shift) & ((1 << bpp) - 1);
                std::memcpy(d, palette[index].data(), 3);
            } else if (bpp == 24) {
                std::memcpy(d, s + 3 * x, 3);
            } else {
                const std::uint32_t v = bpp == 16 ? std::uint32_t(s[2 * x] | s[2 * x + 1] << 8)
                                                  : std::uint32_t(s[4 * x]) |
                                                        std::uint32_t(s[4 * x + 1]) << 8 |
                                                        std::uint32_t(s[4 * x + 2]) << 16 |
                                                        std::uint32_t(s[4 * x + 3]) << 24;
                if (use_masks || bpp == 16) {
                    d[0] = b.Extract(v), d[1] = g.Extract(v), d[2] = r.Extract(v);
                } else {
                    // Plain 32-bit pixels are already blue, green, red in bytes 0 to 2. Byte 3 is
                    // read only through the alpha mask.
                    d[0] = s[4 * x], d[1] = s[4 * x + 1], d[2] = s[4 * x + 2];
                }
                if (alpha) {
                    // The pixel is blended over white. Black with alpha 128 gives (255 * 127 +
                    // 127) / 255 = 127.
                    const int al = a.Extract(v);
                    for (int c = 0; c < 3; ++c)
                        d[c] =
                            static_cast<std::uint8_t>((d[c] * al + 255 * (255 - al) + 127) / 255);
                }
            }
        }
    }
    // An icon's transparency mask: 1 bit per pixel, set where transparent.
    if (icon && !alpha) {
        // Mask rows are padded to 32 bits like colour rows. A file too short for the mask keeps
        // the picture opaque, and no error is raised.
        const std::size_t mask_stride = ((std::size_t(w) + 31) / 32) * 4;
        if (mask_stride * std::size_t(h) <= in.Remaining()) {
            const std::uint8_t* mask = in.Take(mask_stride * std::size_t(h));
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* m = mask + std::size_t(y) * mask_stride;
                std::uint8_t* d = out.picture.Row(top_down ? y : h - 1 - y);
                for (int x = 0; x < w; ++x)
                    if ((m[x / 8] >> (7 - x % 8)) & 1) d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = 255;
            }
        }
    }
    return out;
}

void DecodeBmp(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    // The 14-byte file header holds the pixel offset at byte 10, counted from the start of the
    // file. Files shorter than 14 bytes fail in U32LE.
    if (src.size >= 2 && src.data[0] == 'B' && src.data[1] == 'M') {
        in.Skip(10);
        const std::uint32_t offset = in.U32LE();
        // Rejecting offsets below 14 keeps `offset - 14` from wrapping, because the offset is
        // passed on relative to the info header.
        if (offset < 14 || offset > src.size) throw DecodeError("BMP: bad pixel offset");
        LoadedPicture p = DecodeDib(src.data + 14, src.size - 14, offset - 14, false, src.limits);
        out.push_back(std::move(p));
    } else {
        out.push_back(
            DecodeDib(src.data, src.size, 0, false, src.limits));  // .dib without file header
    }
}

// An icon file is a 6-byte header with the image count at byte 4, followed by 16-byte entries.
// Each entry holds the image's size at byte 8 and its offset at byte 12.
void DecodeIco(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    in.Skip(4);
    const int count = in.U16LE();
    if (count == 0) throw DecodeError("ICO: no images");
    for (int i = 0; i < count; ++i) {
        // Each entry is reached with an absolute seek, so a short read of one entry cannot shift
        // the next.
        in.Seek(6 + std::size_t(i) * 16 + 8);
        const std::uint32_t size = in.U32LE();
        const std::uint32_t offset = in.U32LE();
        // The check compares against `src.size - offset` after `offset` is known to fit, so
        // `offset + size` is never computed and cannot overflow.
        if (offset > src.size || size > src.size - offset)
            throw DecodeError("ICO: image outside the file");
        const std::uint8_t* image = src.data + offset;
        const DecodeLimits limits = RemainingLimits(out, src.limits);
        // An image that starts with the PNG signature goes to the PNG decoder, and that decoder's
        // parameters are set back to the defaults.
        if (size >= 8 && std::memcmp(image, "\x89PNG\r\n\x1A\n", 8) == 0) {
            Pictures one;
            DecodePng(Source{image, size, "png", limits}, one);
            LoadedPicture png = std::move(one.Kept().front());
            png.params = EncoderParams{};
            out.push_back(std::move(png));
        } else {
            // Icon images have no file header and no pixel offset, and they carry the transparency
            // mask.
            out.push_back(DecodeDib(image, size, 0, true, limits));
        }
        if (out.Done()) return;
    }
}

}  // namespace qv::imaging::detail
