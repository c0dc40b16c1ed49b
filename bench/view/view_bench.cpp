// Rendering a view's appearance: a 6000 x 4000 picture fitted into a
// 1920 x 1080 (and 3840 x 2160) view with Lanczos-3, as a run does for every
// slide, and a capture of the appearance once the fitted picture is kept.

#include <benchmark/benchmark.h>

#include "platform/host/fake_host.h"
#include "playback/picture_view.h"

namespace {

// A presenter that drops every bitmap, so the timings hold the rendering and no display work.
struct NoScreen : qv::playback::ViewPresenter {
    void Present(const qv::gdi::Bitmap&) override {}
};

// Builds a w x h picture whose rows are filled for w * 3 bytes with a gradient mixed with the top
// 4 bits of a linear congruential step seeded with 7, so every run gets the same bytes and the
// filter meets varied detail rather than flat colour.
std::shared_ptr<qv::imaging::Picture> Photo(int w, int h) {
    auto p = std::make_shared<qv::imaging::Picture>(w, h);
    uint32_t noise = 7;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = p->Row(y);
        for (int x = 0; x < w * 3; ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[x] = static_cast<uint8_t>((x / 7 + y / 5) ^ (noise >> 28));
        }
    }
    return p;
}

void BM_FitLanczos(benchmark::State& state) {
    // Static, so the 72,000,000-byte picture (6000 * 4000 * 3) is made once and reused by both
    // Args runs.
    static auto photo = Photo(6000, 4000);
    qv::host::FakeHost host;
    NoScreen screen;
    qv::gdi::Bitmap out;
    for (auto _ : state) {
        // Made inside the loop so each iteration fits the picture anew; range(0) and range(1) are
        // the client width and height.
        qv::playback::PictureView view(host, screen, qv::imaging::Filter::kLanczos3);
        view.SetClientSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        view.SetPicture(photo);
        view.RenderAppearance(out);
        benchmark::DoNotOptimize(out.Data());
    }
}

void BM_CaptureFitted(benchmark::State& state) {
    static auto photo = Photo(6000, 4000);
    qv::host::FakeHost host;
    NoScreen screen;
    qv::playback::PictureView view(host, screen, qv::imaging::Filter::kLanczos3);
    view.SetClientSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    view.SetPicture(photo);
    qv::gdi::Bitmap out;
    // Rendered once before the loop, so the loop times the capture alone.
    view.RenderAppearance(out);
    for (auto _ : state) {
        view.CapturePrevious();
        benchmark::DoNotOptimize(view.Engine()->PreviousPicture.Data());
    }
}

BENCHMARK(BM_FitLanczos)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureFitted)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
