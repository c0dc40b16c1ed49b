/*
 * Builds byte-exact fixtures for orientation tests: an Exif APP1 payload written through a small
 * byte-order-aware writer, and a picture of four coloured quarters with a reader that names the
 * colour nearest each corner. Writer appends to its public bytes vector. U16 and U32 order
 * multi-byte values by the flag given at construction, and Entry lays out one 12-byte directory
 * entry from them. Corners and CornerLetters share kColours, so the index order (0 top left, 1 top
 * right, 2 bottom left, 3 bottom right) ties what is drawn to what is read back.
 */
#include "tests/imaging/exif_fixtures.h"

#include <cstdlib>

namespace qv::imaging::test {
namespace {

struct Colour {
    char letter;
    int r, g, b;
};
// The index of each colour equals its quarter: 2 for the lower half plus 1 for the right half.
constexpr Colour kColours[4] = {
    {'A', 255, 0, 0}, {'B', 0, 255, 0}, {'C', 0, 0, 255}, {'D', 255, 255, 0}};

class Writer {
  public:
    explicit Writer(bool big_endian) : big_(big_endian) {}
    // Byte keeps only the low eight bits, so v >> 8 yields the high byte; 42 comes out as 00 2A
    // big-endian and 2A 00 little-endian.
    void U16(std::uint32_t v) {
        if (big_)
            Byte(v >> 8), Byte(v);
        else
            Byte(v), Byte(v >> 8);
    }
    // Built from two U16 calls, so the byte order follows big_ at both levels; little-endian
    // writes the low half first.
    void U32(std::uint32_t v) {
        if (big_)
            U16(v >> 16), U16(v & 0xFFFF);
        else
            U16(v & 0xFFFF), U16(v >> 16);
    }
    // Writes tag, type, a count of 1, then the 4-byte value field. A type 3 (SHORT) value is
    // placed in the first two bytes of that field with two zero bytes after it, which is where a
    // reader looks for a single short in either byte order.
    void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        U16(tag), U16(type), U32(1);
        if (type == 3)
            U16(value), U16(0);
        else
            U32(value);
    }
    void Byte(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    std::vector<std::uint8_t> bytes;

  private:
    bool big_;
};

}  // namespace

std::vector<std::uint8_t> ExifSegment(int orientation, bool big_endian,
                                      const std::vector<std::uint8_t>& thumbnail) {
    Writer w(big_endian);
    // Assigning replaces any earlier contents. The six "Exif\0\0" bytes are not counted in TIFF
    // offsets, which start at the byte-order mark written next, so offset 8 is the byte just after
    // the 8-byte TIFF header.
    w.bytes = {'E', 'x', 'i', 'f', 0, 0};
    const char* order = big_endian ? "MM" : "II";
    w.Byte(std::uint8_t(order[0])), w.Byte(std::uint8_t(order[1]));
    w.U16(42), w.U32(8);
    // IFD0 at 8: two entries (12 bytes each), then the next IFD's offset.
    const std::uint32_t ifd1 = thumbnail.empty() ? 0 : 8 + 2 + 2 * 12 + 4;
    // With a thumbnail, ifd1 is 8 + 2 + 24 + 4 = 38, the byte right after IFD0's next-directory
    // offset. Without one it is 0, which ends the directory chain.
    w.U16(2);
    w.Entry(0x0112, 3, std::uint32_t(orientation));
    w.Entry(0x0128, 3, 2);  // resolution unit: inches
    w.U32(ifd1);
    if (!thumbnail.empty()) {
        // The thumbnail bytes follow IFD1 directly: 38 + 2 + 24 + 4 = 68, relative to the TIFF
        // header.
        const std::uint32_t data = ifd1 + 2 + 2 * 12 + 4;
        w.U16(2);
        // These two LONG entries give the offset and the length of the thumbnail.
        w.Entry(0x0201, 4, data);
        w.Entry(0x0202, 4, std::uint32_t(thumbnail.size()));
        w.U32(0);
        // IFD1's next offset of 0 was written just before, so the appended bytes land at offset
        // data.
        w.bytes.insert(w.bytes.end(), thumbnail.begin(), thumbnail.end());
    }
    return w.bytes;
}

Picture Corners(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer halves put the extra column or row of an odd size in the right or bottom
            // half; with width 5, columns 2 to 4 count as right.
            const Colour& c = kColours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            std::uint8_t* px = p.Row(y) + 3 * x;
            // Rows hold blue, green, red for each pixel, so the blue value goes in the first byte.
            px[0] = std::uint8_t(c.b), px[1] = std::uint8_t(c.g), px[2] = std::uint8_t(c.r);
        }
    return p;
}

std::string CornerLetters(const Picture& p) {
    std::string letters;
    const int w = p.Width(), h = p.Height();
    // Samples one pixel in from each corner. Every coordinate stays in range only when width and
    // height are at least 2.
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}}) {
        const std::uint8_t* px = p.Row(y) + 3 * x;
        // The starting distance, 2^30, exceeds any possible sum (at most 765), so the first colour
        // is always taken. Because the test is strict, a tie keeps the lower index.
        int best = 0, best_distance = 1 << 30;
        for (int i = 0; i < 4; ++i) {
            // Sum of channel distances; pixel red 250, green 10, blue 5 is 5 + 10 + 5 = 20 from A.
            const int d = std::abs(px[2] - kColours[i].r) + std::abs(px[1] - kColours[i].g) +
                          std::abs(px[0] - kColours[i].b);
            if (d < best_distance) best = i, best_distance = d;
        }
        letters += kColours[best].letter;
    }
    return letters;
}

}  // namespace qv::imaging::test
