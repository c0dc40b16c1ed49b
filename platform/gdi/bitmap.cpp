/*
 * A pixel buffer of three bytes per pixel, stored blue, green, red, with rows padded to four bytes
 * and slack after the last row. Resize checks the size, then zeroes the buffer, reusing the
 * storage when the allocation size is unchanged. Fill, Pixel and SetPixel reach pixels through
 * Row. Equality compares only the pixel bytes of each row.
 */
#include "platform/gdi/bitmap.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qv::gdi {

Bitmap::Bitmap(int width, int height) {
    Resize(width, height);
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      data_(std::move(other.data_)) {
    // Leaves the moved-from bitmap empty and valid, since a moved-from vector is not guaranteed to
    // be empty.
    other.data_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
        data_ = std::move(other.data_);
        other.data_.clear();
    }
    return *this;
}

void Bitmap::Resize(int width, int height) {
    // Negative sizes are refused before they reach the stride and size arithmetic.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument("bitmap size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is out of range");
    }
    // Rounds each row up to a multiple of four bytes; for example, 15 bytes of pixels give a
    // stride of 16.
    const int stride = (width * kBytesPerPixel + 3) & ~3;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // An empty bitmap holds no storage at all, not even the slack.
    const std::size_t allocated = bytes == 0 ? 0 : bytes + kTailSlack;
    // At the same allocation size the buffer is zeroed in place; otherwise a fresh zeroed vector
    // replaces it.
    if (allocated == data_.size()) {
        std::memset(data_.data(), 0, allocated);
    } else {
        std::vector<std::uint8_t> fresh(allocated);  // zeroed
        data_.swap(fresh);
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void Bitmap::Fill(Color color) {
    if (IsEmpty()) return;
    std::uint8_t* first = Row(0);
    for (int x = 0; x < width_; ++x) {
        first[3 * x] = color.b;
        first[3 * x + 1] = color.g;
        first[3 * x + 2] = color.r;
    }
    // The first row is built once and copied whole, padding included, to every other row.
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), first, static_cast<std::size_t>(stride_));
}

Color Bitmap::Pixel(int x, int y) const {
    const std::uint8_t* p = Row(y) + 3 * x;
    return Color{p[2], p[1], p[0]};
}

void Bitmap::SetPixel(int x, int y, Color color) {
    std::uint8_t* p = Row(y) + 3 * x;
    p[0] = color.b;
    p[1] = color.g;
    p[2] = color.r;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_) return false;
    // Only the pixel bytes of each row are compared, so row padding and the slack never affect
    // equality.
    const std::size_t bytes = static_cast<std::size_t>(a.width_) * Bitmap::kBytesPerPixel;
    for (int y = 0; y < a.height_; ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), bytes) != 0) return false;
    }
    return true;
}

}  // namespace qv::gdi
