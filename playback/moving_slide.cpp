#include "playback/moving_slide.h"

#include <algorithm>

namespace qv::playback {

void RenderMovingSlide(const MovingSlide& slide, double ms, gdi::Color background,
                       gdi::Bitmap& out, int threads) {
    const imaging::Picture* p = slide.picture.get();
    if (!p || p->Empty() || !slide.motion) {
        out.Fill(background);
        return;
    }
    const double t = slide.spanMs > 0 ? (ms - slide.startMs) / slide.spanMs : 0;
    const gdi::SourceRect rect = MotionAt(slide.motion->motion, slide.motion->ease, p->Width(),
                                          p->Height(), out.Width(), out.Height(),
                                          std::clamp(t, 0.0, 1.0));
    gdi::SampleRect({p->Data(), p->Width(), p->Height(), p->Stride()}, rect, background, out,
                   threads);
}

void MixByCoverage(const gdi::Bitmap& before, const gdi::Bitmap& after,
                   const gdi::Bitmap& coverage, gdi::Bitmap& out) {
    const int bytes = out.Width() * 3;
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t* a = before.Row(y);
        const uint8_t* b = after.Row(y);
        const uint8_t* c = coverage.Row(y);
        uint8_t* o = out.Row(y);
        for (int i = 0; i < bytes; ++i) {
            // In 16 bits, so the compiler mixes eight bytes at a time:
            // t <= 255 * 255 + 127, and (t + 1 + (t >> 8)) >> 8 equals t / 255
            // for every such t.
            const uint16_t t = static_cast<uint16_t>(a[i] * (255 - c[i]) + b[i] * c[i] + 127);
            o[i] = static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
        }
    }
}

}  // namespace qv::playback
