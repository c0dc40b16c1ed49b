// Photoshop documents (.psd, and the large-document variant): the composite
// picture stored after the layers. Our own small decoder, as Debian has no
// library for it. Bitmap, grey, duotone, indexed, RGB and CMYK at 1, 8, 16 or
// 32 bits per channel, raw or PackBits-compressed.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// Decodes the composite picture of a Photoshop document. DecodePsd walks the sections in order:
// header, colour data (the palette for indexed pictures), image resources, layers, then the
// composite. It unpacks the first `used` colour channels into one planar buffer, one plane after
// another, and converts each pixel to blue, green, red through the `at` lambda, which reduces
// every depth to 8 bits. Only 16-bit rows are skipped past here by length, never decoded.
enum Mode { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8 };

// Unpacks one PackBits row into exactly n bytes.
void PackBits(const std::uint8_t* p, std::size_t size, std::uint8_t* out, std::size_t n) {
    std::size_t i = 0, o = 0;
    while (o < n && i < size) {
        // Signed header: 0..127 copies header + 1 literal bytes, -1..-127 repeats the next byte 1
        // - header times, and -128 does nothing.
        const int header = static_cast<std::int8_t>(p[i++]);
        if (header >= 0) {
            // Output is clamped to n, but the input still advances past the whole literal run.
            const std::size_t count = std::min<std::size_t>(header + 1, n - o);
            if (count > size - i) throw DecodeError("PSD: row cut short");
            std::memcpy(out + o, p + i, count);
            i += std::size_t(header) + 1;
            o += count;
        } else if (header != -128) {
            if (i >= size) throw DecodeError("PSD: row cut short");
            // For example, header -3 writes 4 copies.
            const std::size_t count = std::min<std::size_t>(1 - header, n - o);
            std::memset(out + o, p[i++], count);
            o += count;
        }
    }
    // A row that ends before n bytes are written is an error.
    if (o < n) throw DecodeError("PSD: row cut short");
}

}  // namespace

void DecodePsd(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    // The 4-byte signature is skipped.
    in.Skip(4);
    const int version = in.U16BE();
    if (version != 1 && version != 2) throw DecodeError("PSD: unknown version");
    const bool large = version == 2;
    // Six reserved bytes.
    in.Skip(6);
    const int channels = in.U16BE();
    const std::uint32_t height = in.U32BE(), width = in.U32BE();
    const int depth = in.U16BE(), mode = in.U16BE();
    if (channels < 1 || channels > 56) throw DecodeError("PSD: bad channel count");
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32) throw DecodeError("PSD: bad depth");
    // Bitmap mode goes with depth 1, and depth 1 with bitmap mode only.
    if ((mode == kBitmap) != (depth == 1)) throw DecodeError("PSD: bad depth for the mode");
    int used;  // colour channels of the composite
    switch (mode) {
        case kBitmap:
        case kGrey:
        case kDuotone:
        case kIndexed:
            used = 1;
            break;
        case kRgb:
            used = 3;
            break;
        case kCmyk:
            used = 4;
            break;
        default:
            throw DecodeError("PSD: colour mode " + std::to_string(mode) + " not supported");
    }
    if (channels < used) throw DecodeError("PSD: too few channels");
    if (mode == kIndexed && depth != 8) throw DecodeError("PSD: bad depth for the mode");
    CheckSize(width, height, src.limits);

    const std::uint32_t colour_data = in.U32BE();
    std::vector<std::uint8_t> palette;
    if (mode == kIndexed) {
        // The table holds 768 bytes: 256 reds, then 256 greens, then 256 blues, as read when the
        // pixels are converted.
        if (colour_data < 768) throw DecodeError("PSD: no colour table");
        const std::uint8_t* p = in.Take(768);
        palette.assign(p, p + 768);
        in.Skip(colour_data - 768);
    } else {
        in.Skip(colour_data);
    }
    in.Skip(in.U32BE());  // image resources
    // In the large-document variant this length takes 8 bytes.
    const std::uint64_t layers = large ? in.U64BE() : in.U32BE();
    if (layers > in.Remaining()) throw DecodeError("PSD: layer section past the end");
    in.Skip(static_cast<std::size_t>(layers));
    const int compression = in.U16BE();

    // The composite's first `used` channels, planar, each row row_bytes long.
    const std::size_t row_bytes = depth == 1 ? (width + 7) / 8 : std::size_t(width) * (depth / 8);
    // One plane per channel; for example, width 100 at depth 16 gives 200 bytes per row.
    const std::size_t plane = row_bytes * height;
    // Raw data is checked before the planes are allocated.
    if (compression == 0 && plane * used > in.Remaining())
        throw DecodeError("PSD: pixel data cut short");
    // Compressed rows take at least two bytes each: refuse before allocating.
    if (compression == 1 && std::uint64_t(height) * channels * (large ? 4 : 2) > in.Remaining())
        throw DecodeError("PSD: pixel data cut short");
    if (compression != 0 && compression != 1) throw DecodeError("PSD: compression not supported");
    std::vector<std::uint8_t> planes(plane * used);
    if (compression == 0) {
        std::memcpy(planes.data(), in.Take(plane * used), plane * used);
    } else {
        // The length table lists the rows of every channel, channel by channel, so rows of the
        // first `used` channels come first and row r lands in plane r / height.
        const std::size_t rows = std::size_t(height) * channels;
        std::vector<std::uint32_t> lengths(rows);
        for (std::size_t r = 0; r < rows; ++r) lengths[r] = large ? in.U32BE() : in.U16BE();
        for (std::size_t r = 0; r < std::size_t(height) * used; ++r)
            PackBits(in.Take(lengths[r]), lengths[r], &planes[r * row_bytes], row_bytes);
    }

    LoadedPicture picture;
    picture.picture.Resize(static_cast<int>(width), static_cast<int>(height));
    // Sample x of channel c in row y, as 8 bits.
    auto at = [&](int c, std::uint32_t y, std::uint32_t x) -> int {
        // Plane c starts at c * plane, and row y at y * row_bytes within it.
        const std::uint8_t* row = &planes[c * plane + y * row_bytes];
        switch (depth) {
            case 1:
                return (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // 1 is black
            case 8:
                return row[x];
            case 16:
                // The high byte of a big-endian 16-bit sample.
                return row[2 * x];
            default: {
                std::uint32_t bits = std::uint32_t(row[4 * x]) << 24 |
                                     std::uint32_t(row[4 * x + 1]) << 16 |
                                     std::uint32_t(row[4 * x + 2]) << 8 | row[4 * x + 3];
                float f;
                std::memcpy(&f, &bits, 4);
                // Floats at or below 0, and NaN, give 0; 1 and above give 255.
                if (!(f > 0)) return 0;
                return f >= 1 ? 255 : static_cast<int>(f * 255 + 0.5f);
            }
        }
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = picture.picture.Row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x, d += 3) {
            int r, g, b;
            if (used == 1) {
                const int v = at(0, y, x);
                // An indexed sample is an index into each third of the colour table.
                if (mode == kIndexed)
                    r = palette[v], g = palette[256 + v], b = palette[512 + v];
                else
                    r = g = b = v;
            } else if (used == 3) {
                r = at(0, y, x), g = at(1, y, x), b = at(2, y, x);
            } else {  // stored inverted: 255 is no ink
                const int k = at(3, y, x);
                // For example, cyan 255 (no ink) with k 128 gives (255 * 128 + 127) / 255 = 128.
                r = (at(0, y, x) * k + 127) / 255;
                g = (at(1, y, x) * k + 127) / 255;
                b = (at(2, y, x) * k + 127) / 255;
            }
            // Stored in the picture's blue, green, red order.
            d[0] = static_cast<std::uint8_t>(b);
            d[1] = static_cast<std::uint8_t>(g);
            d[2] = static_cast<std::uint8_t>(r);
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
