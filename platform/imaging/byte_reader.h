#pragma once
// Internal: bounded reading of a file in memory for our own small decoders.
// Every read checks the bounds and throws DecodeError past the end.

#include <cstddef>
#include <cstdint>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {

class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }

    void Seek(std::size_t pos) {
        if (pos > size_) throw DecodeError("offset past the end of the file");
        pos_ = pos;
    }
    void Skip(std::size_t n) {
        if (n > Remaining()) throw DecodeError("unexpected end of file");
        pos_ += n;
    }
    // A pointer to the next n bytes, which are then skipped.
    const std::uint8_t* Take(std::size_t n) {
        const std::uint8_t* p = data_ + pos_;
        Skip(n);
        return p;
    }
    std::uint8_t U8() { return *Take(1); }
    std::uint16_t U16LE() {
        const std::uint8_t* p = Take(2);
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint32_t U32LE() {
        const std::uint8_t* p = Take(4);
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
    std::uint16_t U16BE() {
        const std::uint8_t* p = Take(2);
        return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }
    std::uint32_t U32BE() {
        const std::uint8_t* p = Take(4);
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               std::uint32_t(p[3]);
    }
    std::uint64_t U64BE() {
        const std::uint64_t high = U32BE();
        return high << 32 | U32BE();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace qv::imaging::detail
