// A six-slide show of 1920 x 1080 pictures (1 s transitions, 1 s views,
// mixed effects) through the player's window, host and event loop, with
// every frame's presentation time logged. Run it on a screen with a window
// manager (bench/player/on_screen.sh build/bin/bench_player_show); it prints
// the frame gaps during transitions, the first transition's largest gap,
// flashes and the CPU time per second. QUORVANE_PRESENT=renderer|surface
// picks the presentation path, QV_BENCH_TRACE=1 adds the slide each frame
// showed and the long gaps. QV_BENCH_MOTION=1 plays 12-megapixel pictures
// with automatic motion instead, and adds the gaps between all frames, views
// included. Prints figures; checks nothing.

#include <cstdio>
#include <cstdlib>

#include "bench/run/frame_stats.h"
#include "playback/slideshow_run.h"
#include "player/sdl_host.h"
#include "player/sdl_window.h"
#include "player/banner_painter.h"

using namespace qv;

namespace {

// The player's window as the run sees it, with the show held in memory.
struct Show : playback::RunWindow {
    player::SdlWindow& window;
    std::vector<std::shared_ptr<const imaging::Picture>> pictures;
    explicit Show(player::SdlWindow& w) : window(w) {}
    int PictureCount() const override { return static_cast<int>(pictures.size()); }
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        return pictures.at(i);
    }
    int EffectEntryCount() const override { return static_cast<int>(bench::ShowEffects().size()); }
    std::string EffectEntry(int p) const override { return bench::ShowEffects().at(p); }
    int ViewTimeSeconds() const override { return 1; }
    int DurationMs() const override { return 1000; }
    bool RandomEffectOn() const override { return false; }
    bool ReplayOn() const override { return false; }
    std::optional<uint32_t> AutoMotionSeed() const override { return motionSeed; }
    std::optional<uint32_t> motionSeed;
    void EnterRunState() override { window.EnterRunState(); }
    void LeaveRunState() override { window.LeaveRunState(); }
    void CloseWindow() override { window.Close(); }
};

// Shows each frame on the window, then logs it.
struct LoggingScreen : playback::ViewPresenter {
    player::SdlWindow& window;
    bench::FrameClassifier& classifier;
    bench::ShowLog& log;
    playback::PictureView* view = nullptr;
    LoggingScreen(player::SdlWindow& w, bench::FrameClassifier& c, bench::ShowLog& l)
        : window(w), classifier(c), log(l) {}
    void Present(const gdi::Bitmap& bitmap) override {
        if (view) log.Phase(view->EffectRunning());
        window.Present(bitmap);
        if (!bitmap.IsEmpty())
            log.Frame(classifier.Classify(bitmap.Data(), bitmap.Width(), bitmap.Height(),
                                          bitmap.Stride()));
    }
};

// Every frame the window put on screen from the start, the banner's too:
// one with a white pixel outside the banner's place is a stray frame (the
// show's pictures and background hold no white).
struct ScreenWatch {
    int frames = 0, stray = 0, fullScreen = 0;
    bench::Clock::time_point start = bench::Clock::now();
    void Frame(const uint8_t* pixels, int width, int height, int pitch) {
        ++frames;
        if (width > player::kBannerWidth) ++fullScreen;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * pitch);
            for (int x = y < player::kPanelHeight ? player::kBannerWidth : 0; x < width; ++x)
                if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
                    ++stray;
                    if (std::getenv("QV_BENCH_TRACE"))
                        std::printf("stray frame %d (%dx%d) at %.0f ms\n", frames, width, height,
                                    std::chrono::duration<double, std::milli>(bench::Clock::now() -
                                                                             start)
                                        .count());
                    return;
                }
        }
    }
    void Print() const {
        std::printf("  frames on screen from the start %d (%d full-screen), stray frames %d (goal 0)\n",
                    frames, fullScreen, stray);
    }
};

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    {
        player::SdlHost host;
        player::SdlWindow window;
        ScreenWatch watch;
        window.onScreenFrame = [&](const uint8_t* p, int w, int h, int pitch) {
            watch.Frame(p, w, h, pitch);
        };
        const bool motion = std::getenv("QV_BENCH_MOTION") != nullptr;
        auto pictures = motion ? bench::ShowPictures(6, 4000, 3000) : bench::ShowPictures(6, 1920, 1080);
        bench::FrameClassifier classifier(pictures);
        classifier.Prepare(1920, 1080);
        bench::ShowLog log;
        LoggingScreen screen(window, classifier, log);
        playback::PictureView view(host, screen);
        screen.view = &view;
        window.onViewResize = [&](int w, int h) { view.SetClientSize(w, h); };
        window.onViewLost = [&] { view.Refresh(); };
        host.onEvent = [&](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT) window.HandleWindowEvent(e.window);
        };
        Show show(window);
        show.pictures = pictures;
        if (motion) show.motionSeed = 7;
        playback::SlideshowRun run(show, view, nullptr, host, playback::RunOptions{false, true});

        // The banner shows for a moment, as while the player loads.
        window.Show();
        window.ReportViewSize();
        const uint32_t bannerUntil = SDL_GetTicks() + 500;
        while (SDL_GetTicks() < bannerUntil) host.RunOnce(20);
        window.PrepareRunView(gdi::Color{0, 0, 0});
        int runWidth = 0, runHeight = 0;
        if (window.RunViewSize(runWidth, runHeight))
            view.PrepareTransitions(runWidth, runHeight, pictures.front());

        if (SDL_Renderer* r = SDL_GetRenderer(window.Handle())) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(r, &info);
            std::printf("presented by the renderer %s%s\n", info.name,
                        info.flags & SDL_RENDERER_PRESENTVSYNC ? " with vsync" : "");
        } else {
            std::printf("presented through the window surface\n");
        }
        run.StartRun();
        while (!window.CloseRequested()) {
            host.RunOnce();
            log.Phase(view.EffectRunning());
        }
        log.Finish();
        log.Print(motion ? "player: six moving slides of 4000x3000, 1 s transitions, 1 s views"
                         : "player: six slides of 1920x1080, 1 s transitions, 1 s views",
                  motion);
        watch.Print();
    }
    SDL_Quit();
    return 0;
}
