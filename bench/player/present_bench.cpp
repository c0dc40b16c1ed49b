// What one frame of a transition costs the player beyond drawing it: the
// run view's bitmap uploaded and shown by the SDL window, at common screen
// sizes. Runs on SDL's dummy video driver (software renderer) unless
// SDL_VIDEODRIVER says otherwise; also the banner's repaint during loading.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "player/banner_painter.h"
#include "player/sdl_window.h"

using namespace qv;

namespace {

struct Sdl {
    Sdl() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    ~Sdl() { SDL_Quit(); }
};

void PresentFrame(benchmark::State& state) {
    Sdl sdl;
    player::SdlWindow window;
    window.Show();
    window.EnterRunState();
    gdi::Bitmap frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    frame.Fill(gdi::Color{200, 100, 50});
    for (auto _ : state) {
        window.Present(frame);
        frame.Row(0)[0] ^= 1;  // a new frame every time
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["MB/frame"] = frame.SizeBytes() / 1e6;
}
BENCHMARK(PresentFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void PaintBanner(benchmark::State& state) {
    player::BannerState banner;
    banner.bannerLine = "Slideshow created in Quorvane 2                   (press \"Esc\" to Exit)";
    banner.status = "Loading Transitions...";
    banner.progressVisible = true;
    banner.progressPosition = 4;
    for (auto _ : state) benchmark::DoNotOptimize(player::PaintBanner(banner));
}
BENCHMARK(PaintBanner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
