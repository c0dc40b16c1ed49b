/*
 * Holds a picture as rows of three bytes per pixel (blue, green, red), each row padded to a
 * stride, in one block from AllocatePixels that std::free releases. Resize allocates and can throw
 * for sizes that PictureSizeAllowed refuses, while ResizeForOverwrite does the same but leaves the
 * pixels for the caller and clears only the padding. Copies duplicate the block, moves leave the
 * source empty, and equality looks only at the used bytes of each row.
 */
#include "platform/imaging/picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/imaging/limits.h"
#include "platform/imaging/picture_memory.h"

namespace qv::imaging {

void Picture::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

Picture::Picture(int width, int height) {
    Resize(width, height);
}

Picture::Picture(const Picture& other)
    : width_(other.width_), height_(other.height_), stride_(other.stride_) {
    if (other.data_) {
        data_.reset(AllocatePixels(other.SizeBytes(), false));
        std::memcpy(data_.get(), other.data_.get(), other.SizeBytes());
    }
}

// The copy is made before anything changes, so if allocation throws, this picture keeps its old
// contents.
Picture& Picture::operator=(const Picture& other) {
    if (this != &other) {
        Picture copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Picture::Picture(Picture&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      data_(std::move(other.data_)) {}

// The moved-from picture is left 0 x 0 with no block.
Picture& Picture::operator=(Picture&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    data_ = std::move(other.data_);
    return *this;
}

void Picture::Resize(int width, int height) {
    // Either side being zero gives the empty picture, and its block is freed.
    if (width == 0 || height == 0) {
        width_ = height_ = stride_ = 0;
        data_.reset();
        return;
    }
    if (!PictureSizeAllowed(width, height))
        throw std::length_error("picture size out of range: " + std::to_string(width) + " x " +
                                std::to_string(height));
    const int stride = StrideFor(width);
    data_.reset(AllocatePixels(std::size_t(stride) * std::size_t(height), true));
    // The fields change only after allocation succeeds, so a throw leaves the picture as it was.
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void Picture::ResizeForOverwrite(int width, int height) {
    if (width == 0 || height == 0 || !PictureSizeAllowed(width, height)) {
        Resize(width, height);  // empty, or the error
        return;
    }
    const int stride = StrideFor(width);
    data_.reset(AllocatePixels(std::size_t(stride) * std::size_t(height), false));
    width_ = width;
    height_ = height;
    stride_ = stride;
    // The padding past width * 3 is cleared so that it never holds leftover bytes; the pixels
    // themselves are left for the caller.
    const int used = width * 3;
    if (stride > used)
        for (int y = 0; y < height; ++y) std::memset(Row(y) + used, 0, std::size_t(stride - used));
}

void Picture::Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    if (Empty()) return;
    std::uint8_t* first = Row(0);
    for (int x = 0; x < width_; ++x) {
        first[3 * x] = blue;
        first[3 * x + 1] = green;
        first[3 * x + 2] = red;
    }
    // Row 0 is filled once and then copied whole, padding included, into every other row.
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), first, std::size_t(stride_));
}

bool operator==(const Picture& a, const Picture& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_) return false;
    // Padding is not compared, so two pictures with the same pixels are equal whatever their
    // padding holds.
    const std::size_t bytes = std::size_t(a.width_) * 3;
    for (int y = 0; y < a.height_; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), bytes) != 0) return false;
    return true;
}

}  // namespace qv::imaging
