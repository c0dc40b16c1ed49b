#pragma once
// Runs one registered effect routine over small generated pictures, the way
// the engine does: the frame starts as the previous picture (or whatever a
// test put there), the stretch mode is halftone, and the routine draws once.

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "transitions/effect.h"
#include "transitions/random.h"
#include "transitions/registry.h"

namespace qv::fx::testing {

inline constexpr gdi::Color kBlack{0, 0, 0};
inline constexpr gdi::Color kWhite{255, 255, 255};

// Every pixel distinct, so that a misplaced copy shows.
inline gdi::Bitmap Pattern(int width, int height, int salt) {
    gdi::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                       gdi::Color{static_cast<uint8_t>(x * 3 + salt),
                                  static_cast<uint8_t>(y * 5 + salt), static_cast<uint8_t>(salt)});
    return b;
}

inline gdi::Bitmap Solid(int width, int height, gdi::Color color) {
    gdi::Bitmap b(width, height);
    b.Fill(color);
    return b;
}

struct EffectRun {
    gdi::Bitmap previous;
    gdi::Bitmap next;
    gdi::Bitmap frame;
    RandomGenerator random{12345};

    EffectRun(gdi::Bitmap p, gdi::Bitmap n)
        : previous(std::move(p)), next(std::move(n)), frame(previous) {}

    // Draws effect `number` at percent p onto the frame.
    void Draw(int number, int percent) {
        EffectRoutine routine = EffectRoutineOf(number);
        ASSERT_NE(routine, nullptr) << "effect " << number;
        gdi::Canvas canvas(frame);
        canvas.SetStretchMode(gdi::StretchMode::Halftone);
        EffectArgs args{canvas, previous, next, frame.Bounds(), percent, random, 7u};
        routine(args);
        EXPECT_FALSE(canvas.HasClipRegion()) << "effect " << number;
    }
};

// The pixels where `frame` shows `color`, as a string of '#' and '.' rows
// for readable failure messages.
inline std::string Mask(const gdi::Bitmap& frame, gdi::Color color) {
    std::string s;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) s += frame.Pixel(x, y) == color ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The mask that `inside(x, y)` describes, in the same form.
inline std::string MaskOf(int width, int height, const std::function<bool(int, int)>& inside) {
    std::string s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) s += inside(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace qv::fx::testing
