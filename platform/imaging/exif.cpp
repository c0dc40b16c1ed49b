/*
 * Reads and edits the few Exif fields the JPEG reader uses, working on the raw APP1 payload. Tiff
 * skips the six-byte "Exif\0\0" prefix, takes the byte order from "II" or "MM" and checks the
 * magic 42; every offset it gives is relative to the TIFF header. Callers check Valid, find IFD0
 * or IFD1 with Ifd, a tag with Entry and its inline value with Value, so each read lands inside an
 * IFD whose bounds Ifd has checked.
 */
#include "platform/imaging/exif.h"

#include <cstring>

namespace qv::imaging::detail {
namespace {

constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kThumbnailOffset = 0x0201;
constexpr std::uint16_t kThumbnailLength = 0x0202;
constexpr std::uint16_t kShort = 3, kLong = 4;

// The TIFF structure inside the segment (after "Exif\0\0").
class Tiff {
  public:
    Tiff(const std::uint8_t* segment, std::size_t size) {
        // Fourteen bytes cover the prefix plus the eight-byte TIFF header (byte order, 42, IFD0
        // offset) read below.
        if (size < 14 || std::memcmp(segment, "Exif\0\0", 6) != 0) return;
        t_ = segment + 6, n_ = size - 6;
        little_ = t_[0] == 'I' && t_[1] == 'I';
        if (!little_ && !(t_[0] == 'M' && t_[1] == 'M')) return;
        valid_ = U16(2) == 42;
    }
    bool Valid() const { return valid_; }
    std::size_t Size() const { return n_; }
    std::uint32_t U16(std::size_t at) const {
        return little_ ? t_[at] | t_[at + 1] << 8 : t_[at] << 8 | t_[at + 1];
    }
    std::uint32_t U32(std::size_t at) const {
        return little_ ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
    }
    // The offset of IFD0 (which = 0) or IFD1 (which = 1); 0 when absent.
    std::size_t Ifd(int which) const {
        std::size_t ifd = U32(4);
        for (int i = 0; i < which && ifd != 0; ++i) {
            if (!IfdFits(ifd)) return 0;
            // The next-IFD link follows the 12-byte entries: an IFD at 8 with 3 entries links at 8
            // + 2 + 36 = 46.
            ifd = U32(ifd + 2 + 12 * std::size_t(U16(ifd)));
        }
        return IfdFits(ifd) ? ifd : 0;
    }
    // The offset of the entry with this tag in the IFD; 0 when absent.
    std::size_t Entry(std::size_t ifd, std::uint16_t tag) const {
        const std::size_t count = U16(ifd);
        // Reads stay in range because the IFD came from Ifd, whose IfdFits covered all count
        // entries.
        for (std::size_t i = 0; i < count; ++i)
            if (U16(ifd + 2 + 12 * i) == tag) return ifd + 2 + 12 * i;
        return 0;
    }
    // An entry's single SHORT or LONG value.
    bool Value(std::size_t entry, std::uint32_t* value) const {
        const std::uint32_t type = U16(entry + 2);
        // A count of one is required because a single SHORT or LONG sits inline in the value field
        // at entry + 8.
        if (U32(entry + 4) != 1) return false;
        if (type == kShort) return *value = U16(entry + 8), true;
        if (type == kLong) return *value = U32(entry + 8), true;
        return false;
    }
    bool LittleEndian() const { return little_; }

  private:
    bool IfdFits(std::size_t ifd) const {
        // An IFD needs its 2-byte count, 12 bytes per entry and the 4-byte next link; offsets
        // below 8 would overlap the header.
        return ifd >= 8 && ifd + 2 <= n_ && ifd + 2 + 12 * std::size_t(U16(ifd)) + 4 <= n_;
    }
    const std::uint8_t* t_ = nullptr;
    std::size_t n_ = 0;
    bool little_ = false;
    bool valid_ = false;
};

}  // namespace

int ExifOrientation(const std::uint8_t* segment, std::size_t size) {
    const Tiff tiff(segment, size);
    if (!tiff.Valid()) return 1;
    const std::size_t ifd = tiff.Ifd(0);
    if (ifd == 0) return 1;
    const std::size_t entry = tiff.Entry(ifd, kOrientation);
    std::uint32_t value = 1;
    // A missing, multi-valued, other-typed or out-of-range value gives 1, the unturned
    // orientation.
    if (entry == 0 || !tiff.Value(entry, &value) || value < 1 || value > 8) return 1;
    return static_cast<int>(value);
}

bool SetExifOrientation(std::vector<std::uint8_t>& segment, int value) {
    const Tiff tiff(segment.data(), segment.size());
    if (!tiff.Valid()) return false;
    const std::size_t ifd = tiff.Ifd(0);
    const std::size_t entry = ifd == 0 ? 0 : tiff.Entry(ifd, kOrientation);
    if (entry == 0 || tiff.U32(entry + 4) != 1) return false;
    // The entry offset is TIFF-relative, so the 6-byte prefix is added back, plus 8 to reach the
    // entry's value field.
    std::uint8_t* at = segment.data() + 6 + entry + 8;
    const std::uint32_t type = tiff.U16(entry + 2);
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    if (type == kShort) {
        // Written in the file's byte order; a SHORT fills the field's first two bytes and leaves
        // the other two as they were.
        at[0] = static_cast<std::uint8_t>(tiff.LittleEndian() ? v : v >> 8);
        at[1] = static_cast<std::uint8_t>(tiff.LittleEndian() ? v >> 8 : v);
        return true;
    }
    if (type == kLong) {
        for (int i = 0; i < 4; ++i)
            at[i] =
                static_cast<std::uint8_t>(tiff.LittleEndian() ? v >> (8 * i) : v >> (24 - 8 * i));
        return true;
    }
    return false;
}

bool ExifThumbnail(const std::uint8_t* segment, std::size_t size, std::size_t* offset,
                   std::size_t* length) {
    const Tiff tiff(segment, size);
    if (!tiff.Valid()) return false;
    const std::size_t ifd = tiff.Ifd(1);
    if (ifd == 0) return false;
    const std::size_t at_entry = tiff.Entry(ifd, kThumbnailOffset);
    const std::size_t length_entry = tiff.Entry(ifd, kThumbnailLength);
    std::uint32_t at = 0, n = 0;
    // Testing n against Size() - at after at ≤ Size() keeps at + n from overflowing (Size 1000, at
    // 900 allows n up to 100); the offset returned then adds 6 to be segment-relative.
    if (at_entry == 0 || length_entry == 0 || !tiff.Value(at_entry, &at) ||
        !tiff.Value(length_entry, &n) || n == 0 || at > tiff.Size() || n > tiff.Size() - at)
        return false;
    *offset = 6 + std::size_t(at), *length = n;
    return true;
}

}  // namespace qv::imaging::detail
