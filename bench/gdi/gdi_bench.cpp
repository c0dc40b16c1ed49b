// Drawing layer figures at 1920 x 1080 and 3840 x 2160: plain frame copy, copy
// through a region of a few thousand rectangles, building that region,
// full-frame halftone stretches and the stretches of the transitions.
// "x_copy" is the processor time in units of one plain memcpy of the frame
// measured in the same run (shown with an "s").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/pass_code.h"

namespace {

using namespace qv::gdi;

Bitmap Noise(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < b.Stride(); ++x) b.Row(y)[x] = static_cast<std::uint8_t>(random());
    }
    return b;
}

double ProcessorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// One memcpy of a w x h frame in processor time (the best of 60, so that
// other work on a shared machine does not inflate it), in seconds.
double FrameCopySeconds(int w, int h) {
    static std::map<std::pair<int, int>, double> cache;
    auto found = cache.find({w, h});
    if (found != cache.end()) return found->second;
    const Bitmap a = Noise(w, h, 1);
    Bitmap b(w, h);
    double best = 1e9;
    for (int i = 0; i < 60; ++i) {
        const double start = ProcessorSeconds();
        std::memcpy(b.Data(), a.Data(), a.SizeBytes());
        benchmark::ClobberMemory();
        best = std::min(best, ProcessorSeconds() - start);
    }
    return cache[{w, h}] = best;
}

void Report(benchmark::State& state, int w, int h) {
    const double floor = FrameCopySeconds(w, h);
    state.counters["x_copy"] =
        benchmark::Counter(floor * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["floor_ms"] = floor * 1e3;
}

// A speckled front: on every 4-pixel row a solid part from the left and ten
// loose squares ahead of it, about 3000 rectangles at 1920 x 1080.
std::vector<Rect> SpeckleRects(int w, int h) {
    std::mt19937 random(9);
    std::vector<Rect> rects;
    const int s = std::max(4, h / 270);
    for (int y = 0; y < h; y += s) {
        const int front = w / 2 + static_cast<int>(random() % (w / 10));
        rects.push_back(Rect{0, y, front, y + s});
        for (int i = 0; i < 10; ++i) {
            const int x = front + static_cast<int>(random() % (w / 5));
            rects.push_back(Rect{x, y, x + s, y + s});
        }
    }
    return rects;
}

void BM_PlainCopy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bitmap source = Noise(w, h, 2);
    Bitmap frame(w, h);
    Canvas canvas(frame);
    for (auto _ : state) {
        canvas.Draw(0, 0, source);
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void BM_CopyThroughRegion(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bitmap source = Noise(w, h, 2);
    Bitmap frame(w, h);
    Canvas canvas(frame);
    const Region region = Region::FromRects(SpeckleRects(w, h));
    canvas.SelectClipRegion(&region);
    for (auto _ : state) {
        canvas.Draw(0, 0, source);
        benchmark::ClobberMemory();
    }
    state.counters["boxes"] = static_cast<double>(region.RectCount());
    Report(state, w, h);
}

void BM_BuildRegion(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<Rect> rects = SpeckleRects(w, h);
    for (auto _ : state) {
        Region region = Region::FromRects(rects);
        benchmark::DoNotOptimize(region);
    }
    state.counters["rects"] = static_cast<double>(rects.size());
    Report(state, w, h);
}

// Full-frame halftone stretch from a source of range(2) / 2 times the frame;
// range(3) limits the code: 0 the widest, 1 SSSE3 (the web module's), 2 SSE2.
void BM_Stretch(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    qv::gdi::detail::LimitStretchPassCode(static_cast<qv::gdi::detail::PassCode>(state.range(3)));
    const int sw = static_cast<int>(w * state.range(2) / 2),
              sh = static_cast<int>(h * state.range(2) / 2);
    const Bitmap source = Noise(sw, sh, 3);
    Bitmap frame(w, h);
    Canvas canvas(frame);
    canvas.SetStretchMode(StretchMode::Halftone);
    for (auto _ : state) {
        canvas.Stretch(0, 0, w, h, source);
        benchmark::ClobberMemory();
    }
    qv::gdi::detail::LimitStretchPassCode(qv::gdi::detail::PassCode::Avx2);
    Report(state, w, h);
}

// The frame's own content squeezed to three quarters of its width (a push
// and squeeze step) and mirrored across the whole frame.
void BM_SelfStretch(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap frame = Noise(w, h, 4);
    Canvas canvas(frame);
    canvas.SetStretchMode(StretchMode::Halftone);
    const bool mirror = state.range(2) != 0;
    for (auto _ : state) {
        if (mirror) {
            canvas.Stretch(w - 1, 0, -w, h, frame);
        } else {
            canvas.Stretch(w / 4, 0, w - w / 4, h, frame);
        }
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

// The stretches of the expanding, shrinking and squeezing transitions at the
// middle of a transition, where their median frame lies: the whole picture
// into about half the frame (both axes, one axis), a part magnified past the
// frame's edges, four quarters each into a quarter of that size, and the
// frame's own content squeezed to half its width.
enum class EffectCase {
    BothHalf,
    BothThreeQuarters,
    WidthHalf,
    HeightHalf,
    Magnified,
    Quarters,
    SelfSqueeze
};

void BM_EffectStretch(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto which = static_cast<EffectCase>(state.range(2));
    const Bitmap source = Noise(w, h, 5);
    Bitmap frame = Noise(w, h, 6);
    Canvas canvas(frame);
    canvas.SetStretchMode(StretchMode::Halftone);
    // Sizes one step past the exact halves, so that outputs take 2 or 3 taps.
    const int pw = w * 520 / 1024, ph = h * 520 / 1024;
    static const char* const kNames[] = {"both_half", "both_3/4", "width_half",  "height_half",
                                         "magnified", "quarters", "self_squeeze"};
    state.SetLabel(kNames[state.range(2)]);
    for (auto _ : state) {
        switch (which) {
            case EffectCase::BothHalf:
                canvas.Stretch((w - pw) / 2, (h - ph) / 2, pw, ph, source);
                break;
            case EffectCase::BothThreeQuarters:
                canvas.Stretch(w / 8, h / 8, w * 3 / 4, h * 3 / 4, source);
                break;
            case EffectCase::WidthHalf:
                canvas.Stretch(0, 0, pw, h, source);
                break;
            case EffectCase::HeightHalf:
                canvas.Stretch(0, 0, w, ph, source);
                break;
            case EffectCase::Magnified:
                canvas.Stretch(pw - w, 0, 3 * w - 2 * pw, h, source, (w - pw) / 2, 0, pw, h);
                break;
            case EffectCase::Quarters: {
                const int dx = pw / 2, dy = ph / 2, sx = w / 2, sy = h / 2;
                canvas.Stretch(0, 0, dx, dy, source, 0, 0, sx, sy);
                canvas.Stretch(w - dx, 0, dx, dy, source, sx, 0, sx, sy);
                canvas.Stretch(0, h - dy, dx, dy, source, 0, sy, sx, sy);
                canvas.Stretch(w - dx, h - dy, dx, dy, source, sx, sy, sx, sy);
                break;
            }
            case EffectCase::SelfSqueeze:
                canvas.Stretch(w - pw, 0, pw, h, frame);
                break;
        }
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}
void StretchSizes(benchmark::internal::Benchmark* b) {
    for (int code : {0, 1, 2}) {
        for (int factor : {1, 4}) {  // from half size, from double size
            b->Args({1920, 1080, factor, code})->Args({3840, 2160, factor, code});
        }
    }
    b->ArgNames({"w", "h", "src_x2", "code"})->Unit(benchmark::kMillisecond);
}
void EffectSizes(benchmark::internal::Benchmark* b) {
    for (int which = 0; which <= static_cast<int>(EffectCase::SelfSqueeze); ++which) {
        b->Args({1920, 1080, which})->Args({3840, 2160, which});
    }
    b->ArgNames({"w", "h", "case"})->Unit(benchmark::kMillisecond);
}
void SelfSizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Args({3840, 2160, 0})->Args({3840, 2160, 1});
    b->ArgNames({"w", "h", "mirror"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PlainCopy)->Apply(Sizes);
BENCHMARK(BM_CopyThroughRegion)->Apply(Sizes);
BENCHMARK(BM_BuildRegion)->Apply(Sizes);
BENCHMARK(BM_Stretch)->Apply(StretchSizes);
BENCHMARK(BM_SelfStretch)->Apply(SelfSizes);
BENCHMARK(BM_EffectStretch)->Apply(EffectSizes);

}  // namespace

BENCHMARK_MAIN();
