// quorvane-fx bench: how long each effect takes per frame, against the time
// to copy one frame of the same size in memory (the floor).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/host/fake_host.h"
#include "tools/fx/bench_pictures.h"
#include "tools/fx/commands.h"
#include "tools/fx/offscreen_view.h"
#include "transitions/engine.h"
#include "transitions/registry.h"

namespace qv::tool {
namespace {

using Clock = std::chrono::steady_clock;

// The steps are spread from 0 to 1024, so each timed transition covers its whole run, first frame
// to last.
constexpr int kFramesPerTransition = 64;
// Timings from all rounds are pooled: 3 × 64 = 192 samples go into one median per effect.
constexpr int kRounds = 3;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts a copy; with an even count it takes the upper middle value (four values give index 2). It
// needs at least one value.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of 50 timed copies of one frame into a same-sized bitmap, so a single slow copy does
// not set the floor.
double FloorMs(const gdi::Bitmap& source) {
    gdi::Bitmap target(source.Width(), source.Height());
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        auto start = Clock::now();
        std::memcpy(target.Data(), source.Data(), source.SizeBytes());
        times.push_back(Milliseconds(Clock::now() - start));
    }
    return Median(times);
}

// Splits at the first 'x'; each side must be 2 to kMaxSide. "1920x1080" gives {1920, 1080}, while
// "x1080" throws on the empty width.
std::pair<int, int> ParseSize(const std::string& text) {
    size_t x = text.find('x');
    if (x == std::string::npos) throw std::runtime_error("--size takes WxH, not \"" + text + "\"");
    return {
        static_cast<int>(ParseNumber(text.substr(0, x), 2, gdi::Bitmap::kMaxSide, "the width")),
        static_cast<int>(ParseNumber(text.substr(x + 1), 2, gdi::Bitmap::kMaxSide, "the height"))};
}

}  // namespace

int FxBench(const FxArgs& args) {
    Options o(args, {"--size", "--effects"});
    const auto [width, height] = ParseSize(o.GetOr("--size", "1920x1080"));
    const std::vector<int> effects = ParseEffectList(o.GetOr("--effects", "1-212"));

    // Both pictures are built once and reused, so every effect and round draws the same content.
    gdi::Bitmap previous(width, height), next(width, height);
    MakeBenchPictures(previous, next);
    const double floor = FloorMs(previous);
    std::printf("size %dx%d, floor (one frame copy) %.3f ms\n", width, height, floor);
    std::printf("%6s %10s %9s %7s  %s\n", "effect", "ms/frame", "fps", "ratio", "name");

    host::FakeHost host;
    OffscreenView view(gdi::Color{0, 0, 0});
    // The fixed seed makes effects that use randomness draw the same way on each run.
    RandomGenerator random(1);
    fx::TTransitionEffects engine(view, host, random);
    double worstRatio = 0;
    int worst = 0;
    for (int effect : effects) {
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            // Size and pictures are set again each round before BeginTransition, so each round
            // starts a fresh transition.
            engine.SetFrameSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
            engine.PreviousPicture = previous;
            engine.NextPicture = next;
            engine.Effect = static_cast<fx::TTransitionType>(effect);
            engine.BeginTransition(false);
            for (int k = 0; k < kFramesPerTransition; ++k) {
                // Integer steps: k=0 gives 0, k=1 gives 16, k=63 gives 1024.
                const auto step = static_cast<int32_t>(k * 1024 / (kFramesPerTransition - 1));
                // Only DrawStep is timed; BeginTransition and EndTransition fall outside.
                auto start = Clock::now();
                engine.DrawStep(step);
                times.push_back(Milliseconds(Clock::now() - start));
            }
            engine.EndTransition();
        }
        const double ms = Median(times);
        // A ratio of 1 means an effect frame costs as much as one plain frame copy.
        const double ratio = ms / floor;
        // Strict comparison keeps the first effect reached among equal ratios.
        if (ratio > worstRatio) {
            worstRatio = ratio;
            worst = effect;
        }
        std::printf("%6d %10.3f %9.1f %7.2f  %s\n", effect, ms, 1000.0 / ms, ratio,
                    fx::EffectName(effect));
        // Flushing shows each effect's line as soon as it finishes, even when output is piped.
        std::fflush(stdout);
    }
    std::printf("worst: %d (%s), %.2f x the floor\n", worst, fx::EffectName(worst), worstRatio);
    return 0;
}

}  // namespace qv::tool
