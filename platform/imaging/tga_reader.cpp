// Targa: our own small decoder, as Debian has no library for it. Colour
// mapped, true colour (15, 16, 24, 32 bits) and grey pictures, plain or
// run-length encoded, in any of the four row and column orders. Alpha is
// composited on white.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// Blue, green, red, alpha of one pixel value of `bits` bits.
void Expand(const std::uint8_t* p, int bits, bool grey, std::uint8_t out[4]) {
    // Grey pixels use the first byte for all three channels; with 16 bits the second byte is
    // alpha.
    if (grey) {
        out[0] = out[1] = out[2] = p[0];
        out[3] = bits == 16 ? p[1] : 255;
    } else if (bits == 15 || bits == 16) {
        // Reads the 15- or 16-bit value little-endian, with blue in the low five bits, then green,
        // then red. The top bit is ignored and each 5-bit channel is stretched to 0..255, so 31
        // gives 255 and 16 gives 131.
        const int v = p[0] | p[1] << 8;
        out[0] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
        out[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
        out[2] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
        out[3] = 255;
    } else {
        // 24- and 32-bit values are already stored in blue, green, red, alpha order.
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
        out[3] = bits == 32 ? p[3] : 255;
    }
}

}  // namespace

void DecodeTga(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    const std::uint8_t* h = in.Take(18);
    const int id_length = h[0], map_type = h[1], type = h[2];
    const int map_first = h[3] | h[4] << 8, map_length = h[5] | h[6] << 8, map_bits = h[7];
    const int width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    const int bits = h[16], descriptor = h[17];
    // The low three bits pick the kind (1 colour-mapped, 2 true colour, 3 grey) and bit 8 marks
    // run-length coding. The check on type > 11 still rejects values such as 17, whose low bits
    // look valid.
    const int base = type & 7;
    const bool rle = (type & 8) != 0;
    if (map_type > 1 || (base != 1 && base != 2 && base != 3) || type > 11)
        throw DecodeError("TGA: unknown picture type");
    // Colour-mapped pixels must be single-byte indexes into the map.
    if (base == 1 && (map_type != 1 || bits != 8)) throw DecodeError("TGA: bad colour map");
    if (base == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        throw DecodeError("TGA: bad pixel size");
    if (base == 3 && bits != 8 && bits != 16) throw DecodeError("TGA: bad grey size");
    CheckSize(width, height, src.limits);
    in.Skip(std::size_t(id_length));

    std::vector<std::uint8_t> map;  // blue, green, red, alpha per entry
    if (map_type == 1) {
        if (map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32)
            throw DecodeError("TGA: bad colour map entry size");
        // Bytes per map entry, rounded up, so 15 bits take 2 bytes.
        const int entry = (map_bits + 7) / 8;
        // The map is sized from index zero, so a pixel value can index it directly; entries below
        // map_first stay zero. A map is read even for true-colour or grey pictures, which skips
        // past it.
        map.assign(std::size_t(map_first + map_length) * 4, 0);
        for (int i = 0; i < map_length; ++i)
            Expand(in.Take(std::size_t(entry)), map_bits, false,
                   &map[std::size_t(map_first + i) * 4]);
    }

    // The pixel values in file order, then placed by the orientation bits.
    const int bytes = (bits + 7) / 8;
    const std::size_t count = std::size_t(width) * height;
    // A run packet gives at most 128 pixels: refuse a claim the data cannot
    // meet before allocating for it.
    if (rle && in.Remaining() < count / 128) throw DecodeError("TGA: pixel data cut short");
    std::vector<std::uint8_t> values(count * bytes);
    if (!rle) {
        if (values.size() > in.Remaining()) throw DecodeError("TGA: pixel data cut short");
        std::memcpy(values.data(), in.Take(values.size()), values.size());
    } else {
        std::size_t n = 0;
        while (n < count) {
            const int header = in.U8();
            // The low seven bits give 1 to 128 pixels, clipped to the pixels still missing so a
            // packet that runs past the end cannot overflow values.
            const std::size_t run = std::min<std::size_t>((header & 127) + 1, count - n);
            // With the high bit set, one value is repeated for the whole run; otherwise the run's
            // values follow literally.
            if (header & 128) {
                const std::uint8_t* v = in.Take(std::size_t(bytes));
                for (std::size_t i = 0; i < run; ++i)
                    std::memcpy(&values[(n + i) * bytes], v, bytes);
            } else {
                std::memcpy(&values[n * bytes], in.Take(run * bytes), run * bytes);
            }
            n += run;
        }
    }

    LoadedPicture picture;
    picture.picture.Resize(width, height);
    const bool right_to_left = descriptor & 16, top_down = descriptor & 32;
    // Alpha counts only for 32-bit true colour whose descriptor gives alpha bits, or for a colour
    // map with 32-bit entries.
    const bool use_alpha = (bits == 32 && (descriptor & 15) != 0) || (map_bits == 32 && base == 1);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up unless descriptor bit 5 is set, so file row 0 fills the last
        // picture row.
        std::uint8_t* row = picture.picture.Row(top_down ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* v = &values[(std::size_t(y) * width + x) * bytes];
            std::uint8_t px[4];
            if (base == 1) {
                const std::size_t index = v[0];
                // An index past the end of the map gives opaque black.
                if ((index + 1) * 4 <= map.size())
                    std::memcpy(px, &map[index * 4], 4);
                else
                    px[0] = px[1] = px[2] = 0, px[3] = 255;
            } else {
                Expand(v, bits, base == 3, px);
            }
            // Descriptor bit 4 mirrors columns; each output pixel is three bytes.
            std::uint8_t* d = row + 3 * (right_to_left ? width - 1 - x : x);
            const int a = use_alpha ? px[3] : 255;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((px[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
