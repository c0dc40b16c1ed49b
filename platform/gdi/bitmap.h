#pragma once
// A 24-bit bitmap: 3 bytes per pixel in the order blue, green, red; rows top
// to bottom, each row padded to a multiple of 4 bytes. The rows are contiguous
// with a fixed stride, so Row(y) == Row(0) + y * Stride() for every y; callers
// may keep row pointers until the next Resize (or assignment).
//
// Value type: copying copies the pixels, moving steals them (the moved-from
// bitmap is 0 x 0).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/types.h"

namespace qv::gdi {

class Bitmap {
  public:
    static constexpr int kBytesPerPixel = 3;
    // Largest width or height accepted; beyond it Resize throws.
    static constexpr int kMaxSide = 1 << 15;
    // Zero bytes kept after the last row, so that a vector load of the last
    // pixels (up to 32 bytes wide) stays inside the allocation.
    static constexpr std::size_t kTailSlack = 32;

    Bitmap() = default;  // 0 x 0
    // All pixels zero (black). Throws std::invalid_argument on a negative or
    // too large size, std::bad_alloc when memory runs out.
    Bitmap(int width, int height);

    Bitmap(const Bitmap&) = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes from one row to the next: width * 3 rounded up to a multiple of 4.
    int Stride() const { return stride_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

    // Row y (0 = top); y must be in [0, Height()).
    std::uint8_t* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(int y) const {
        return data_.data() + static_cast<std::size_t>(y) * stride_;
    }
    // The whole pixel memory: Height() * Stride() bytes (nullptr when empty).
    std::uint8_t* Data() { return data_.empty() ? nullptr : data_.data(); }
    const std::uint8_t* Data() const { return data_.empty() ? nullptr : data_.data(); }
    std::size_t SizeBytes() const {
        return static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
    }

    // Sets the size; afterwards every pixel (and the row padding) is zero,
    // also when the size does not change. Invalidates row pointers.
    void Resize(int width, int height);

    // Sets every pixel to the colour (padding bytes stay zero).
    void Fill(Color color);

    // Single-pixel access for tests and tools; (x, y) must be inside.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // Same size and same pixels (padding ignored).
    friend bool operator==(const Bitmap& a, const Bitmap& b);

  private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<std::uint8_t> data_;
};

}  // namespace qv::gdi
