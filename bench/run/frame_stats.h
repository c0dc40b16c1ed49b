#pragma once
// The presentation log of a show and the figures drawn from it: gaps between
// frames during transitions, the first transition's largest gap, flashes (a
// frame that goes back to an earlier slide after a later one was shown) and
// the process's CPU time per second during transitions and during views.
// Shared by the player's and the editor's show benchmarks.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/host/fake_host.h"
#include "platform/imaging/picture.h"
#include "playback/picture_view.h"

namespace qv::bench {

using Clock = std::chrono::steady_clock;

inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Slide pictures that differ from each other at every sample point.
inline std::vector<std::shared_ptr<const imaging::Picture>> ShowPictures(int count, int w, int h) {
    std::vector<std::shared_ptr<const imaging::Picture>> out;
    for (int s = 1; s <= count; ++s) {
        auto p = std::make_shared<imaging::Picture>(w, h);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = p->Row(y);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<uint8_t>(40 * s + x / 8);
                row[3 * x + 1] = static_cast<uint8_t>(30 * s + y / 8);
                row[3 * x + 2] = static_cast<uint8_t>(20 * s);
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The mixed effects of the benchmark shows.
inline const std::vector<std::string>& ShowEffects() {
    static const std::vector<std::string> effects{"1. Cross Fade",         "17. Push Left to Right",
                                                  "5. Wipe Left to Right", "115. Expanding Circles",
                                                  "186. Page Flip",        "61. Unroll from Left"};
    return effects;
}

// Tells which slide a presented frame shows exactly (sampled on a grid), or
// -1 for anything else (a transition's mixture, the background).
class FrameClassifier {
  public:
    explicit FrameClassifier(std::vector<std::shared_ptr<const imaging::Picture>> pictures)
        : pictures_(std::move(pictures)) {}

    int Classify(const uint8_t* data, int width, int height, int stride) {
        if (width != width_ || height != height_) Prepare(width, height);
        // The empty view first: a tiny view shows every slide as background.
        for (size_t s = 0; s < appearances_.size(); ++s) {
            const gdi::Bitmap& a = appearances_[s];
            bool same = true;
            for (int j = 0; j < 16 && same; ++j)
                for (int i = 0; i < 16 && same; ++i) {
                    const int x = (2 * i + 1) * width / 32, y = (2 * j + 1) * height / 32;
                    same = std::equal(data + y * stride + 3 * x, data + y * stride + 3 * x + 3,
                                      a.Row(y) + 3 * x);
                }
            if (same) return static_cast<int>(s) - 1;
        }
        return -1;
    }

    // Renders the appearances for frames of this size ahead of the show, so
    // that the first frame's classification does not count as a gap.
    void Prepare(int width, int height) {
        width_ = width;
        height_ = height;
        appearances_.clear();
        host::FakeHost host;
        NoScreen screen;
        playback::PictureView view(host, screen);
        view.SetClientSize(width, height);
        appearances_.emplace_back();
        view.RenderAppearance(appearances_.back());
        for (const auto& p : pictures_) {
            view.SetPicture(p);
            appearances_.emplace_back();
            view.RenderAppearance(appearances_.back());
        }
    }

  private:
    struct NoScreen : playback::ViewPresenter {
        void Present(const gdi::Bitmap&) override {}
    };
    std::vector<std::shared_ptr<const imaging::Picture>> pictures_;
    std::vector<gdi::Bitmap> appearances_;
    int width_ = 0, height_ = 0;
};

class ShowLog {
  public:
    // A frame reached the screen; `slide` as FrameClassifier tells it.
    void Frame(int slide) { frames_.push_back({Clock::now(), slide, transition_}); }
    // Called as soon as the view's transition state is seen to change.
    void Phase(bool transition) {
        if (transition == transition_) return;
        const double cpu = CpuSeconds();
        const Clock::time_point now = Clock::now();
        if (started_) {
            const double wall = std::chrono::duration<double>(now - phaseStart_).count();
            (transition_ ? transitionCpu_ : viewCpu_) += cpu - phaseCpu_;
            (transition_ ? transitionWall_ : viewWall_) += wall;
        }
        if (transition && !finished_) transitionStarts_.push_back(now);
        started_ = true;
        transition_ = transition;
        phaseCpu_ = cpu;
        phaseStart_ = now;
    }
    void Finish() {
        finished_ = true;
        Phase(!transition_);
    }

    // everyFrame: also the gaps between all frames, views included (pictures
    // that move are drawn anew in views too).
    void Print(const char* title, bool everyFrame = false) const {
        std::vector<double> gaps;
        std::vector<double> largest(transitionStarts_.size(), 0.0);
        int flashes = 0, highest = -1, lastSlide = -1;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const FrameRecord& f = frames_[i];
            if (f.slide >= 0) {
                // Back to an earlier slide right after the latest one showed.
                if (f.slide < highest && lastSlide == highest) ++flashes;
                highest = std::max(highest, f.slide);
                lastSlide = f.slide;
            }
            if (!f.transition) continue;
            // The transition this frame belongs to, and the gap since the
            // frame before it (or since the transition began).
            size_t t = 0;
            while (t + 1 < transitionStarts_.size() && transitionStarts_[t + 1] <= f.at) ++t;
            Clock::time_point before = transitionStarts_.empty() ? f.at : transitionStarts_[t];
            if (i > 0 && frames_[i - 1].at > before) before = frames_[i - 1].at;
            const double gap = std::chrono::duration<double, std::milli>(f.at - before).count();
            gaps.push_back(gap);
            if (std::getenv("QV_BENCH_TRACE") && gap > 40)
                std::printf("transition %zu: a gap of %.1f ms before frame %zu\n", t + 1, gap, i);
            if (t < largest.size()) largest[t] = std::max(largest[t], gap);
        }
        std::sort(gaps.begin(), gaps.end());
        auto pct = [&](double p) {
            return gaps.empty() ? 0.0 : gaps[std::min(gaps.size() - 1, size_t(p * gaps.size()))];
        };
        double othersLargest = 0;
        for (size_t t = 1; t < largest.size(); ++t)
            othersLargest = std::max(othersLargest, largest[t]);
        std::printf("%s\n", title);
        if (std::getenv("QV_BENCH_TRACE")) {
            // The slides the frames showed, in order (- for mixtures).
            int last = -2, run = 0;
            for (const FrameRecord& f : frames_) {
                if (f.slide == last) {
                    ++run;
                    continue;
                }
                if (last != -2) std::printf("%c x%d, ", last < 0 ? '-' : char('1' + last), run);
                last = f.slide;
                run = 1;
            }
            std::printf("%c x%d", last < 0 ? '-' : char('1' + last), run);
            std::printf("\n");
        }
        std::printf("  frames %zu, transitions %zu\n", frames_.size(), transitionStarts_.size());
        std::printf("  gap during transitions: median %.1f ms, p99 %.1f ms (goals <= 17, <= 34)\n",
                    pct(0.5), pct(0.99));
        if (everyFrame) {
            std::vector<double> all;
            for (size_t i = 1; i < frames_.size(); ++i)
                all.push_back(
                    std::chrono::duration<double, std::milli>(frames_[i].at - frames_[i - 1].at)
                        .count());
            std::sort(all.begin(), all.end());
            auto at = [&](double p) {
                return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * all.size()))];
            };
            std::printf("  gap between any two frames: median %.1f ms, p99 %.1f ms\n", at(0.5),
                        at(0.99));
        }
        std::printf("  first transition's largest gap %.1f ms (others' largest %.1f ms)\n",
                    largest.empty() ? 0.0 : largest[0], othersLargest);
        std::printf("  flashes %d (goal 0)\n", flashes);
        std::printf("  largest gap per transition:");
        for (double g : largest) std::printf(" %.1f", g);
        std::printf(" ms\n");
        std::printf(
            "  CPU during transitions %.3f s/s (goal <= 0.6), during views %.3f s/s "
            "(goal <= 0.02)\n",
            transitionWall_ > 0 ? transitionCpu_ / transitionWall_ : 0.0,
            viewWall_ > 0 ? viewCpu_ / viewWall_ : 0.0);
    }

  private:
    struct FrameRecord {
        Clock::time_point at;
        int slide;
        bool transition;
    };
    std::vector<FrameRecord> frames_;
    std::vector<Clock::time_point> transitionStarts_;
    bool started_ = false, transition_ = false, finished_ = false;
    double phaseCpu_ = 0, transitionCpu_ = 0, viewCpu_ = 0, transitionWall_ = 0, viewWall_ = 0;
    Clock::time_point phaseStart_;
};

}  // namespace qv::bench
