// Netpbm pictures (P1 to P6, also several in one file) and wireless bitmaps
// (WBMP type 0): our own small decoders, as Debian has no library for them
// under a licence we can link.

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// Decodes Netpbm pictures and wireless bitmaps into blue, green, red pictures. DecodeOnePnm reads
// one picture from a shared ByteReader and leaves it just past that picture's pixels, so DecodePnm
// can decode further pictures from the same reader until the consumer is done or no signature
// follows. Sizes are checked against the bytes remaining before anything is allocated. DecodeWbmp
// is separate and decodes exactly one bitmap.
bool IsSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Skips white space and comments, then reads a decimal number.
std::uint32_t Number(ByteReader& in) {
    for (;;) {
        // Running out before a digit is an error; a comment runs to the next newline or to the
        // end.
        if (in.AtEnd()) throw DecodeError("PNM: header cut short");
        const std::uint8_t c = in.U8();
        if (c == '#') {
            while (!in.AtEnd() && in.U8() != '\n') {
            }
        } else if (!IsSpace(c)) {
            // Step back so the digit loop reads this byte again.
            in.Seek(in.Position() - 1);
            break;
        }
    }
    std::uint64_t value = 0;
    int digits = 0;
    while (!in.AtEnd()) {
        const std::uint8_t c = in.U8();
        if (c < '0' || c > '9') {
            // The byte after the number, usually white space, is left for the next reader.
            in.Seek(in.Position() - 1);
            break;
        }
        value = value * 10 + (c - '0');
        // Nine digits at most keep the value below 10^9, which fits 32 bits; a tenth digit throws.
        if (++digits > 9) throw DecodeError("PNM: number too long");
    }
    if (digits == 0) throw DecodeError("PNM: number expected");
    return static_cast<std::uint32_t>(value);
}

LoadedPicture DecodeOnePnm(ByteReader& in, const DecodeLimits& limits) {
    if (in.U8() != 'P') throw DecodeError("PNM: bad signature");
    const int kind = in.U8() - '0';
    if (kind < 1 || kind > 6) throw DecodeError("PNM: bad signature");
    const std::uint32_t width = Number(in), height = Number(in);
    // P1 and P4 are bitmaps, whose header has no maximum value.
    const std::uint32_t max = kind == 1 || kind == 4 ? 1 : Number(in);
    if (max == 0 || max > 65535) throw DecodeError("PNM: bad maximum value");
    CheckSize(width, height, limits);
    const bool binary = kind >= 4;
    if (binary) {
        // A binary header ends in exactly one white space byte; it is consumed so the pixels start
        // at the next byte.
        if (in.AtEnd() || !IsSpace(in.U8())) throw DecodeError("PNM: no space after the header");
    }
    const int channels = kind == 3 || kind == 6 ? 3 : 1;
    const int sample_bytes = max > 255 ? 2 : 1;
    // Checked before Resize, so a header claiming a huge size fails without allocating: for
    // example, 1000 x 1000 P6 with maximum 255 needs 3,000,000 bytes.
    if (binary && kind != 4 &&
        std::uint64_t(width) * height * channels * sample_bytes > in.Remaining())
        throw DecodeError("PNM: pixel data cut short");
    // P4 rows are padded to whole bytes: a width of 10 takes 2 bytes per row.
    if (kind == 4 && std::uint64_t((width + 7) / 8) * height > in.Remaining())
        throw DecodeError("PNM: pixel data cut short");
    // Text samples take at least one byte each.
    if (!binary && std::uint64_t(width) * height * channels > in.Remaining())
        throw DecodeError("PNM: pixel data cut short");

    LoadedPicture out;
    out.picture.Resize(static_cast<int>(width), static_cast<int>(height));
    auto sample = [&]() -> int {
        std::uint32_t v;
        if (!binary) {
            if (kind == 1) {  // digits need no separating space
                std::uint8_t c;
                do {
                    if (in.AtEnd()) throw DecodeError("PNM: pixel data cut short");
                    c = in.U8();
                    if (c == '#')
                        while (!in.AtEnd() && in.U8() != '\n') {
                        }
                } while (c != '0' && c != '1');
                return c == '1' ? 0 : 255;  // 1 is black
            }
            // Samples above the maximum are clamped to it.
            v = std::min(Number(in), max);
        } else {
            v = sample_bytes == 2 ? in.U16BE() : in.U8();
            v = std::min(v, max);
        }
        // Scales 0..max to 0..255, rounded: with max 15, sample 7 gives (1785 + 7) / 15 = 119.
        return static_cast<int>((v * 255 + max / 2) / max);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = out.picture.Row(static_cast<int>(y));
        if (kind == 4) {
            const std::uint8_t* bits = in.Take((width + 7) / 8);
            for (std::uint32_t x = 0; x < width; ++x) {
                // The highest bit is the leftmost pixel, and 1 is black.
                const std::uint8_t v = (bits[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
            }
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x, d += 3) {
            if (channels == 3) {
                // The file stores red, green, blue; the picture wants blue first.
                d[2] = static_cast<std::uint8_t>(sample());
                d[1] = static_cast<std::uint8_t>(sample());
                d[0] = static_cast<std::uint8_t>(sample());
            } else {
                d[0] = d[1] = d[2] = static_cast<std::uint8_t>(sample());
            }
        }
    }
    return out;
}

}  // namespace

void DecodePnm(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    out.push_back(DecodeOnePnm(in, src.limits));
    // Further pictures follow directly (after white space) in a multi-image file.
    for (;;) {
        // Stops once the consumer wants no more pictures.
        if (out.Done()) return;
        while (!in.AtEnd() && IsSpace(src.data[in.Position()])) in.Skip(1);
        // Fewer than 3 bytes, or anything but a signature, ends the file quietly.
        if (in.Remaining() < 3 || src.data[in.Position()] != 'P') return;
        // Later pictures get only the limits left after those already decoded.
        out.push_back(DecodeOnePnm(in, RemainingLimits(out, src.limits)));
    }
}

void DecodeWbmp(const Source& src, Pictures& out) {
    ByteReader in(src.data, src.size);
    // A number in 7-bit groups, most significant first; a set top bit means more follow. For
    // example, 0x81 0x00 gives 128. Five bytes at most.
    auto multibyte = [&]() {
        std::uint32_t v = 0;
        for (int i = 0; i < 5; ++i) {
            const std::uint8_t b = in.U8();
            v = v << 7 | (b & 127);
            if ((b & 128) == 0) return v;
        }
        throw DecodeError("WBMP: number too long");
    };
    if (multibyte() != 0) throw DecodeError("WBMP: only type 0 is known");
    // Any of the bits 0x9F set in the fixed header byte is refused.
    if (in.U8() & 0x9F) throw DecodeError("WBMP: extension headers are not supported");
    const std::uint32_t width = multibyte(), height = multibyte();
    CheckSize(width, height, src.limits);
    const std::size_t stride = (width + 7) / 8;
    // Checked before allocating, like the PNM sizes.
    if (stride * height > in.Remaining()) throw DecodeError("WBMP: pixel data cut short");
    LoadedPicture picture;
    picture.picture.Resize(static_cast<int>(width), static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* bits = in.Take(stride);
        std::uint8_t* d = picture.picture.Row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t v = (bits[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;  // 1 is white
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
        }
    }
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
