// A five-slide show in a 1920 x 1080 view on the wall clock: the frames per
// second reached during transitions and how far each slide's view time lies
// from the preference. Prints figures; checks nothing.

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/host/loop_host.h"
#include "playback/slideshow_run.h"

using namespace qv;
using Clock = std::chrono::steady_clock;

namespace {

// Counts every presented frame, so the frames per second come from differences of this count
// between a slide's start and its transition's end.
struct Screen : playback::ViewPresenter {
    int frames = 0;
    void Present(const gdi::Bitmap&) override { ++frames; }
};

struct Window : playback::RunWindow {
    std::vector<std::shared_ptr<const imaging::Picture>> pictures;
    std::vector<Clock::time_point> slideStarts;
    int PictureCount() const override { return static_cast<int>(pictures.size()); }
    // The run asks for a picture as each slide begins, so the time of each call marks a slide
    // start; the const_cast is there because the override is const.
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        const_cast<Window*>(this)->slideStarts.push_back(Clock::now());
        return pictures.at(i);
    }
    // Entries 0 and 1 name their own effect; any other index falls to the wipe.
    int EffectEntryCount() const override { return 3; }
    std::string EffectEntry(int p) const override {
        return p == 0   ? "1. Cross Fade"
               : p == 1 ? "17. Push Left to Right"
                        : "5. Wipe Left to Right";
    }
    // This matches the 2000 ms that each view time is measured against below.
    int ViewTimeSeconds() const override { return 2; }
    int DurationMs() const override { return 1000; }
    bool RandomEffectOn() const override { return false; }
    bool ReplayOn() const override { return false; }
    void EnterRunState() override {}
    void LeaveRunState() override {}
};

// Bytes wrap at 256, and the seed changes the slope along x, so each slide differs: seed 3 at x =
// 10, y = 5 gives 35.
std::shared_ptr<imaging::Picture> Picture(int seed) {
    auto p = std::make_shared<imaging::Picture>(1920, 1080);
    for (int y = 0; y < 1080; ++y) {
        uint8_t* row = p->Row(y);
        for (int x = 0; x < 1920 * 3; ++x) row[x] = static_cast<uint8_t>(x * seed + y);
    }
    return p;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    host::LoopHost host;
    Screen screen;
    playback::PictureView view(host, screen);
    view.SetClientSize(1920, 1080);
    Window window;
    for (int i = 1; i <= 5; ++i) window.pictures.push_back(Picture(i));
    playback::SlideshowRun run(window, view, nullptr, host);

    std::vector<Clock::time_point> transitionEnds;
    std::vector<double> fps;
    int framesAtStart = 0;
    Clock::time_point started;
    run.StartRun();
    // Frames since the slide's start divided by the seconds since then: 60 frames over 1000 ms
    // gives 60.
    view.Engine()->OnTransitionStop = [&] {
        transitionEnds.push_back(Clock::now());
        fps.push_back((screen.frames - framesAtStart) /
                      (Ms(transitionEnds.back() - started) / 1000.0));
    };
    // The first transition began inside StartRun; later ones begin at a slide start.
    framesAtStart = 0;
    started = window.slideStarts.front();
    size_t seenStarts = 1;
    host.RunUntil(
        [&] {
            // A new slide start moves the baseline of frames and time to that slide, so each
            // transition is measured from its own start.
            if (window.slideStarts.size() > seenStarts) {
                seenStarts = window.slideStarts.size();
                started = window.slideStarts.back();
                framesAtStart = screen.frames;
            }
            return !run.Running();
        },
        std::chrono::seconds(30));

    std::printf("five slides at 1920x1080, transition 1000 ms, view time 2000 ms\n");
    for (size_t k = 0; k < transitionEnds.size(); ++k) {
        std::printf("slide %zu: %.0f frames per second during the transition", k + 1, fps[k]);
        // A slide's view runs from its transition's end to the next slide's start; the last slide
        // has no next start, so the current time stands in.
        const Clock::time_point next =
            k + 1 < window.slideStarts.size() ? window.slideStarts[k + 1] : Clock::now();
        // The error is against the 2000 ms preference: a view of 2012.3 ms prints +12.3.
        std::printf(", view time %.1f ms (error %+.1f ms)\n", Ms(next - transitionEnds[k]),
                    Ms(next - transitionEnds[k]) - 2000.0);
    }
    return 0;
}
