#pragma once
// A picture: 24-bit, 3 bytes per pixel in blue, green, red order, rows top to
// bottom, each row padded to a multiple of 4 bytes. This is the layout of the
// drawing layer's bitmaps (graphics.md), so a view can copy rows straight.
//
// Invariant: Stride() == (Width() * 3 + 3) & ~3 and the buffer holds exactly
// Stride() * Height() bytes; an empty picture is 0 x 0 with no buffer.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv::imaging {

class Picture {
  public:
    Picture() = default;
    // A width x height picture, every byte 0 (black). Throws std::length_error
    // for sizes beyond the decoder limits (limits.h) or negative ones.
    Picture(int width, int height);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    std::size_t SizeBytes() const { return std::size_t(stride_) * std::size_t(height_); }

    std::uint8_t* Row(int y) { return data_.get() + std::size_t(y) * std::size_t(stride_); }
    const std::uint8_t* Row(int y) const {
        return data_.get() + std::size_t(y) * std::size_t(stride_);
    }
    std::uint8_t* Data() { return data_.get(); }
    const std::uint8_t* Data() const { return data_.get(); }

    // Gives the picture a new size; the content is not kept (every byte 0).
    void Resize(int width, int height);
    // The same for a caller that writes every pixel next (a decoder): the
    // pixels are left unspecified, only the row padding is set to 0. Saves a
    // pass over memory the size of the picture.
    void ResizeForOverwrite(int width, int height);
    // Sets every pixel to one colour.
    void Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

    static int StrideFor(int width) { return (width * 3 + 3) & ~3; }

    // Same size and same pixels (padding bytes are not compared).
    friend bool operator==(const Picture& a, const Picture& b);

  private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
};

}  // namespace qv::imaging
