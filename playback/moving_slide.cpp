/*
 * Draws a moving slide's rectangle at one moment into a bitmap, and blends two bitmaps channel by
 * channel through a coverage bitmap. PictureView renders both sides of a transition at the same
 * tick with the first function and mixes them with the engine's frame through the second.
 */
#include "playback/moving_slide.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace qv::playback {

void RenderMovingSlide(const MovingSlide& slide, double ms, gdi::Color background,
                       gdi::Bitmap& out, int threads) {
    const imaging::Picture* p = slide.picture.get();
    // With no picture or no motion the whole output is background; the still fitted picture is
    // drawn elsewhere.
    if (!p || p->Empty() || !slide.motion) {
        out.Fill(background);
        return;
    }
    // The elapsed fraction of the visible span, clamped so earlier or later times hold the first
    // or last rectangle. Example: start 1000, span 6000 and ms 4000 give 0.5; a span of 0 or less
    // gives 0.
    const double t = slide.spanMs > 0 ? (ms - slide.startMs) / slide.spanMs : 0;
    const gdi::SourceRect rect = MotionAt(slide.motion->motion, slide.motion->ease, p->Width(),
                                          p->Height(), out.Width(), out.Height(),
                                          std::clamp(t, 0.0, 1.0));
    gdi::SampleRect({p->Data(), p->Width(), p->Height(), p->Stride()}, rect, background, out,
                   threads);
}

namespace {

// MixByCoverage over rows first ... end - 1.
void MixRows(const gdi::Bitmap& before, const gdi::Bitmap& after, const gdi::Bitmap& coverage,
             gdi::Bitmap& out, int first, int end) {
    const int bytes = out.Width() * 3;
    for (int y = first; y < end; ++y) {
        const uint8_t* a = before.Row(y);
        const uint8_t* b = after.Row(y);
        const uint8_t* c = coverage.Row(y);
        uint8_t* o = out.Row(y);
        for (int i = 0; i < bytes; ++i) {
            // In 16 bits, so the compiler mixes eight bytes at a time:
            // t <= 255 * 255 + 127, and (t + 1 + (t >> 8)) >> 8 equals t / 255
            // for every such t.
            const uint16_t t = static_cast<uint16_t>(a[i] * (255 - c[i]) + b[i] * c[i] + 127);
            // Example: before 0, after 255, coverage 128: t = 32767, and (32767 + 1 + 127) >> 8 =
            // 128; the +127 rounds to the nearest value.
            o[i] = static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
        }
    }
}

}  // namespace

void MixByCoverage(const gdi::Bitmap& before, const gdi::Bitmap& after,
                   const gdi::Bitmap& coverage, gdi::Bitmap& out, int threads) {
    const int height = out.Height();
    // One thread, or fewer than two rows, mixes everything on the calling thread.
    if (threads < 2 || height < 2) {
        MixRows(before, after, coverage, out, 0, height);
        return;
    }
    std::thread lower;
    try {
        lower = std::thread([&] { MixRows(before, after, coverage, out, height / 2, height); });
    } catch (const std::system_error&) {
        MixRows(before, after, coverage, out, 0, height);
        return;
    }
    // Rows above height / 2 are done here while the other thread does the rest. The join has to
    // come before returning, because the lambda holds references to the arguments.
    MixRows(before, after, coverage, out, 0, height / 2);
    lower.join();
}

}  // namespace qv::playback
