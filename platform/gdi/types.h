#pragma once
// Small value types shared by the drawing layer: points, rectangles, colours.

#include <cstdint>

namespace qv::gdi {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Half-open rectangle: covers left <= x < right and top <= y < bottom.
// The same memory layout as a pixman 32-bit box (x1, y1, x2, y2).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Swaps the corners so that left <= right and top <= bottom.
    Rect Normalized() const {
        return Rect{left < right ? left : right, top < bottom ? top : bottom,
                    left < right ? right : left, top < bottom ? bottom : top};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An opaque 24-bit colour. Stored in bitmaps as the bytes b, g, r.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // From 0xRRGGBB.
    static constexpr Color FromRgb(std::uint32_t rgb) {
        return Color{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb)};
    }
    constexpr std::uint32_t ToRgb() const {
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace qv::gdi
