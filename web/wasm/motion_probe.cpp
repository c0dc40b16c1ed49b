// Benchmark entry point: a 1920 x 1080 frame of a moving 12-megapixel
// picture, or a transition frame between two moving pictures (both drawn as
// they are at that moment and mixed by a coverage), with the pictures and
// motions of the native motion benchmark, on the page's one thread.

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "playback/moving_slide.h"

namespace {

using namespace qv;
using namespace qv::playback;

constexpr int kW = 1920, kH = 1080;

std::shared_ptr<const imaging::Picture> TwelveMegapixels(int seed) {
    auto p = std::make_shared<imaging::Picture>(4000, 3000);
    for (int y = 0; y < p->Height(); ++y) {
        uint8_t* row = p->Row(y);
        for (int x = 0; x < 3 * p->Width(); ++x)
            row[x] = static_cast<uint8_t>(x * 7 + y * 3 + seed);
    }
    return p;
}

MovingSlide Slide(std::shared_ptr<const imaging::Picture> p, FrameRect from, FrameRect to) {
    MovingSlide s;
    s.picture = std::move(p);
    s.motion = SlideMotion{Motion{from, to}, Ease::kLinear};
    s.startMs = 0;
    s.spanMs = 10000;
    return s;
}

}  // namespace

extern "C" {

// The median time in milliseconds of `frames` frames, 33.3 ms of motion
// apart; transition 0 draws one moving picture, 1 a transition frame.
EMSCRIPTEN_KEEPALIVE double qv_bench_motion(int transition, int frames) {
    const MovingSlide a = Slide(TwelveMegapixels(0), {0, 0, 1, 1}, {0.1, 0.1, 0.8, 0.8});
    const MovingSlide b = Slide(TwelveMegapixels(50), {0.2, 0.2, 0.8, 0.8}, {0, 0, 1, 1});
    gdi::Bitmap before(kW, kH), after(kW, kH), coverage(kW, kH), out(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW * 3; ++x) coverage.Row(y)[x] = x < kW * 3 / 2 ? 255 : 0;
    std::vector<double> times;
    double ms = 0;
    for (int k = 0; k < frames; ++k, ms += 33.3) {
        const double start = emscripten_get_now();
        if (transition) {
            RenderMovingSlide(a, ms, {0, 0, 0}, before);
            RenderMovingSlide(b, ms, {0, 0, 0}, after);
            MixByCoverage(before, after, coverage, out);
        } else {
            RenderMovingSlide(a, ms, {0, 0, 0}, out);
        }
        times.push_back(emscripten_get_now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // extern "C"
