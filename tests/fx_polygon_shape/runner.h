#pragma once
// Draws one registered effect routine over two solid pictures, as the engine
// does (the frame starts as the previous picture, stretch mode halftone), and
// reads back which pixels show the next picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/region.h"
#include "transitions/effect.h"
#include "transitions/random.h"
#include "transitions/registry.h"

namespace qv::fx::test {

inline constexpr gdi::Color kPrevious{10, 20, 30};
inline constexpr gdi::Color kNext{200, 150, 100};

struct Frame {
    gdi::Bitmap previous, next, frame;
    RandomGenerator random{4242};
    uint32_t handle = 77;

    Frame(int w, int h) : previous(w, h), next(w, h), frame(w, h) {
        previous.Fill(kPrevious);
        next.Fill(kNext);
        frame = previous;
    }

    void Reset() { frame = previous; }

    // Effect `number` at percent p onto the frame as it is.
    void Draw(int number, int percent) {
        EffectRoutine routine = EffectRoutineOf(number);
        ASSERT_NE(routine, nullptr) << "effect " << number;
        gdi::Canvas canvas(frame);
        canvas.SetStretchMode(gdi::StretchMode::Halftone);
        EffectArgs args{canvas, previous, next, frame.Bounds(), percent, random, handle};
        routine(args);
        EXPECT_FALSE(canvas.HasClipRegion()) << "effect " << number << " at " << percent;
    }

    // The frame of a fresh transition at percent p.
    void DrawFresh(int number, int percent) {
        Reset();
        Draw(number, percent);
    }

    // The pixels that show the next picture, as a region.
    gdi::Region Revealed() const {
        std::vector<gdi::Rect> rects;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                if (frame.Pixel(x, y) == kNext) rects.push_back(gdi::Rect{x, y, x + 1, y + 1});
        return gdi::Region::FromRects(rects);
    }

    bool OnlyPreviousOrNext() const {
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                if (frame.Pixel(x, y) != kNext && frame.Pixel(x, y) != kPrevious) return false;
        return true;
    }
};

// Region restricted to the frame (0, 0, w, h).
inline gdi::Region InFrame(const gdi::Region& r, int w, int h) {
    return gdi::Region::Combined(r, gdi::Region::Rectangle(0, 0, w, h), gdi::CombineMode::And);
}

// '#' inside, '.' outside, one string per row, for failure messages.
inline std::string Picture(const gdi::Region& r, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace qv::fx::test
