// PCX and multipage DCX: our own small decoder, as Debian has no library for
// them. Handles 1, 2, 4 and 8 bits per pixel in one plane, 1 bit in up to 4
// planes (16 colours), and 8 bits in 3 or 4 planes (true colour), with or
// without run-length encoding.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// Reads the 128-byte header, checks that it is one of the three supported layouts, unpacks every
// plane line of the page into one buffer, then builds the palette and turns each pixel into blue,
// green, red. Any header or data it cannot use throws DecodeError.
LoadedPicture DecodeOnePcx(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits) {
    ByteReader in(data, size);
    const std::uint8_t* h = in.Take(128);
    if (h[0] != 0x0A) throw DecodeError("PCX: bad signature");
    const int encoding = h[2], bits = h[3];
    auto le16 = [&](int at) { return int(h[at] | h[at + 1] << 8); };
    // The window bounds are inclusive: xmin 0 at byte 4 and xmax 639 at byte 8 give a width of
    // 640.
    const int width = le16(8) - le16(4) + 1, height = le16(10) - le16(6) + 1;
    const int planes = h[65], bytes_per_line = le16(66);
    if (width <= 0 || height <= 0) throw DecodeError("PCX: bad window");
    CheckSize(width, height, limits);
    // Bits 4 in 1 plane is paletted, bits 1 in 4 planes is 16-colour planar, and bits 8 in 3
    // planes is true colour; every other pairing is refused.
    const bool paletted = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool planar16 = bits == 1 && planes >= 2 && planes <= 4;
    const bool truecolour = bits == 8 && (planes == 3 || planes == 4);
    if (!paletted && !planar16 && !truecolour) throw DecodeError("PCX: unsupported layout");
    // Each plane line must hold width pixels of `bits` bits. For example, width 100 at 4 bits
    // needs at least 50 bytes per line.
    if (std::int64_t(bytes_per_line) * 8 < std::int64_t(width) * bits)
        throw DecodeError("PCX: lines too short");

    // The whole picture's bytes, plane lines one after the other.
    const std::size_t line = std::size_t(bytes_per_line) * planes;
    // A run gives at most 63 bytes from two: refuse a claim the data cannot
    // meet before allocating for it.
    if (std::uint64_t(in.Remaining()) * 63 / 2 + 63 < std::uint64_t(line) * height)
        throw DecodeError("PCX: pixel data cut short");
    // Row y starts at line * y, and plane p's bytes start at p * bytes_per_line within it.
    std::vector<std::uint8_t> raw(line * std::size_t(height));
    std::size_t filled = 0;
    if (encoding == 0) {
        // Uncompressed data shorter than the page leaves filled short, which the check after the
        // loop turns into an error.
        const std::size_t n = std::min(raw.size(), in.Remaining());
        std::memcpy(raw.data(), in.Take(n), n);
        filled = n;
    } else {
        while (filled < raw.size() && !in.AtEnd()) {
            std::uint8_t b = in.U8();
            std::size_t count = 1;
            // A byte with both top bits set is a run: its low six bits give the count and the next
            // byte gives the value, so 0xC5 0x20 gives five bytes of 0x20. Any other byte stands
            // for itself, and 0xC0 writes nothing.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (in.AtEnd()) break;
                b = in.U8();
            }
            // A run reaching past the last line is cut at the end of the buffer.
            count = std::min(count, raw.size() - filled);
            std::memset(raw.data() + filled, b, count);
            filled += count;
        }
    }
    if (filled < raw.size()) throw DecodeError("PCX: pixel data cut short");

    // Entries the file does not set stay black.
    std::array<std::array<std::uint8_t, 3>, 256> palette{};  // red, green, blue
    if (paletted && bits == 8) {
        // An 8-bit page keeps its palette in the last 768 bytes, after a 0x0C marker. For a DCX
        // page these are the last bytes of that page's slice. Without the marker, indexes are read
        // as grey levels.
        if (size >= 769 && data[size - 769] == 0x0C) {
            for (int i = 0; i < 256; ++i)
                std::memcpy(palette[i].data(), data + size - 768 + 3 * i, 3);
        } else {
            for (int i = 0; i < 256; ++i)
                palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
        }
    } else if (paletted && bits == 1) {
        // One bit in one plane is always black and white; the header palette is not read.
        palette[0] = {0, 0, 0};
        palette[1] = {255, 255, 255};
    } else {
        // The 2- and 4-bit paletted layouts and the planar layout take the 16 colours stored in
        // the header from byte 16.
        for (int i = 0; i < 16; ++i) std::memcpy(palette[i].data(), h + 16 + 3 * i, 3);
    }

    LoadedPicture out;
    const int hdpi = le16(12), vdpi = le16(14);
    // The resolution is kept only when both values are positive.
    if (hdpi > 0 && vdpi > 0) out.params.dpi_x = hdpi, out.params.dpi_y = vdpi;
    out.picture.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = &raw[line * y];
        std::uint8_t* d = out.picture.Row(y);
        for (int x = 0; x < width; ++x, d += 3) {
            int index = 0;
            // Planes 0, 1 and 2 hold red, green and blue, and a fourth plane is not read.
            if (truecolour) {
                d[2] = s[x];
                d[1] = s[bytes_per_line + x];
                d[0] = s[2 * bytes_per_line + x];
                continue;
            }
            if (planar16) {
                // Bit p of the index comes from plane p, with the leftmost pixel in the high bit.
                // For example, pixel 9 reads bit 6 of byte 1 of each plane.
                for (int p = 0; p < planes; ++p)
                    index |= ((s[p * bytes_per_line + x / 8] >> (7 - x % 8)) & 1) << p;
            } else {
                const int per_byte = 8 / bits;
                // With bits 2, per_byte is 4, so pixel 5 has x % 4 = 1, a shift of 8 - 2 * 2 = 4
                // and mask 3, which selects bits 5 and 4 of byte 1.
                index = (s[x / per_byte] >> (8 - bits * (x % per_byte + 1))) & ((1 << bits) - 1);
            }
            // The palette holds red, green, blue, and the picture stores blue, green, red.
            d[0] = palette[index][2];
            d[1] = palette[index][1];
            d[2] = palette[index][0];
        }
    }
    return out;
}

}  // namespace

void DecodePcx(const Source& src, Pictures& out) {
    out.push_back(DecodeOnePcx(src.data, src.size, src.limits));
}

// A DCX file: a signature, up to 1023 page offsets ended by 0, the pages.
void DecodeDcx(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    // The 4-byte signature is skipped without being checked here.
    in.Skip(4);
    std::vector<std::uint32_t> offsets;
    // Reading stops at a 0 offset or after 1023 offsets, whichever comes first.
    while (offsets.size() < 1023) {
        const std::uint32_t offset = in.U32LE();
        if (offset == 0) break;
        offsets.push_back(offset);
    }
    if (offsets.empty()) throw DecodeError("DCX: no pages");
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t start = offsets[i];
        // A page runs to the next offset. The last page, or one whose next offset is not past its
        // start or lies beyond the file, runs to the end of the file.
        std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : src.size;
        if (end <= start || end > src.size) end = src.size;
        if (start >= src.size) throw DecodeError("DCX: page outside the file");
        out.push_back(
            DecodeOnePcx(src.data + start, end - start, RemainingLimits(out, src.limits)));
        // Once out reports Done, the remaining offsets are not decoded.
        if (out.Done()) return;
    }
}

}  // namespace qv::imaging::detail
