// Picture motion: one 1920 x 1080 frame of a moving 12-megapixel picture,
// and one transition frame between two moving pictures (both pictures drawn
// as they are at that moment, mixed by the effect's coverage).
#include <benchmark/benchmark.h>

#include <thread>

#include "platform/imaging/picture.h"
#include "playback/moving_slide.h"

using namespace qv;
using namespace qv::playback;

namespace {

constexpr int kW = 1920, kH = 1080;

std::shared_ptr<const imaging::Picture> TwelveMegapixels(int seed) {
    auto p = std::make_shared<imaging::Picture>(4000, 3000);
    for (int y = 0; y < p->Height(); ++y) {
        uint8_t* row = p->Row(y);
        for (int x = 0; x < 3 * p->Width(); ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3 + seed);
    }
    return p;
}

MovingSlide Slide(std::shared_ptr<const imaging::Picture> p, const char* motion) {
    MovingSlide s;
    s.picture = std::move(p);
    s.motion = SlideMotion{*ParseSlideSettings(motion).motion, Ease::kLinear};
    s.startMs = 0;
    s.spanMs = 10000;
    return s;
}

// On one core, or its rows split over both.
void BM_MotionFrame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const MovingSlide s = Slide(TwelveMegapixels(0), "motion=0,0,1,1>0.1,0.1,0.8,0.8");
    gdi::Bitmap out(kW, kH);
    double ms = 0;
    for (auto _ : state) {
        RenderMovingSlide(s, ms, {0, 0, 0}, out, threads);
        ms += 33.3;
        benchmark::DoNotOptimize(out.Data());
    }
}

// The two pictures on one core, or each on a core of its own.
void BM_TransitionFrame(benchmark::State& state) {
    const bool twoCores = state.range(0) == 2;
    const MovingSlide a = Slide(TwelveMegapixels(0), "motion=0,0,1,1>0.1,0.1,0.8,0.8");
    const MovingSlide b = Slide(TwelveMegapixels(50), "motion=0.2,0.2,0.8,0.8>0,0,1,1");
    gdi::Bitmap before(kW, kH), after(kW, kH), coverage(kW, kH), out(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW * 3; ++x) coverage.Row(y)[x] = x < kW * 3 / 2 ? 255 : 0;
    double ms = 0;
    for (auto _ : state) {
        if (twoCores) {
            std::thread other([&] { RenderMovingSlide(a, ms, {0, 0, 0}, before); });
            RenderMovingSlide(b, ms, {0, 0, 0}, after);
            other.join();
        } else {
            RenderMovingSlide(a, ms, {0, 0, 0}, before);
            RenderMovingSlide(b, ms, {0, 0, 0}, after);
        }
        MixByCoverage(before, after, coverage, out, twoCores ? 2 : 1);
        ms += 33.3;
        benchmark::DoNotOptimize(out.Data());
    }
}

}  // namespace

BENCHMARK(BM_MotionFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransitionFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
