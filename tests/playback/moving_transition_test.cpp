// Transitions between moving pictures in the fixed-rate show: a region the
// effect has already revealed moves with the new picture, one it has not
// yet revealed with the old one.
#include <gtest/gtest.h>

#include <cmath>

#include "playback/fixed_rate_show.h"
#include "playback/moving_slide.h"

using namespace qv;
using namespace qv::playback;

namespace {

std::shared_ptr<const imaging::Picture> Waves(int w, int h, double phase) {
    auto p = std::make_shared<imaging::Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = 128 + 50 * std::sin(x * 0.19 + phase) + 40 * std::sin(y * 0.23 - x * 0.05) +
                             20 * std::sin((x - y) * 0.13 + 2 * phase);
            const auto g = static_cast<uint8_t>(std::lround(v));
            uint8_t* px = p->Row(y) + 3 * x;
            px[0] = px[1] = px[2] = g;
        }
    return p;
}

double Grey(const gdi::Bitmap& b, int x, int y) { return b.Row(y)[3 * x + 1]; }

// Horizontal displacement of b against a inside columns [x0, x1).
double FlowX(const gdi::Bitmap& a, const gdi::Bitmap& b, int x0, int x1) {
    double num = 0, den = 0;
    for (int y = 4; y < a.Height() - 4; ++y)
        for (int x = x0; x < x1; ++x) {
            const double ix = (Grey(a, x + 1, y) - Grey(a, x - 1, y)) / 2;
            num += ix * (Grey(b, x, y) - Grey(a, x, y));
            den += ix * ix;
        }
    return -num / den;
}

}  // namespace

TEST(MovingTransition, RevealedRegionsFollowTheNewPictureAndHiddenOnesTheOld) {
    const int w = 320, h = 180, fps = 30;
    const auto a = Waves(480, 180, 0), b = Waves(480, 180, 1.7);
    ShowContent content;
    content.pictureCount = 2;
    content.pictureAt = [&](int i) { return i == 0 ? a : b; };
    content.effectLines = {"5. Wipe Left to Right"};
    content.preferences.viewTime = 2;
    content.preferences.duration = 2000;
    // The first picture's rectangle pans right to left, the second's left to
    // right; the first moves over 2 + 2 + 2 s, the second over 2 + 2 s.
    content.slides.Set(0, ParseSlideSettings("motion=0.3333,0,0.6667,1>0,0,0.6667,1"));
    content.slides.Set(1, ParseSlideSettings("motion=0,0,0.6667,1>0.3333,0,0.6667,1"));
    FixedRateShow show(content, w, h, fps);
    const std::vector<PlannedSlide>& plan = show.Plan();
    ASSERT_EQ(plan[1].startMs, 4000);

    std::vector<std::shared_ptr<const gdi::Bitmap>> frames;
    while (auto f = show.NextFrame()) frames.push_back(f);
    // The first picture's rectangle moves 160 source px over 6 s = 180 frames
    // (one output px per source px); the second 160 px over 4 s = 120 frames.
    const double oldStep = 160.0 / 180, newStep = -160.0 / 120;
    // Halfway through the transition (frames 120 to 180): the wipe has
    // revealed the left half.
    const auto& f0 = *frames[150];
    const auto& f1 = *frames[151];
    EXPECT_NEAR(FlowX(f0, f1, 8, 120), newStep, 0.05);
    EXPECT_NEAR(FlowX(f0, f1, 200, 312), oldStep, 0.05);
    // Before the transition the first picture moves alone; after it, the second.
    EXPECT_NEAR(FlowX(*frames[60], *frames[61], 8, 312), oldStep, 0.05);
    EXPECT_NEAR(FlowX(*frames[200], *frames[201], 8, 312), newStep, 0.05);
}

// The coverage mix is before + (after - before) * coverage / 255 rounded to
// the nearest level, for every coverage and the extreme and middle levels,
// on one thread or two.
TEST(MovingTransition, CoverageMixRoundsToTheNearestLevel) {
    const int levels[] = {0, 1, 2, 127, 128, 200, 254, 255};
    constexpr int kN = 8;
    gdi::Bitmap before(256, kN * kN), after(256, kN * kN), coverage(256, kN * kN), out(256, kN * kN);
    for (int y = 0; y < kN * kN; ++y)
        for (int i = 0; i < 256 * 3; ++i) {
            before.Row(y)[i] = static_cast<uint8_t>(levels[y / kN]);
            after.Row(y)[i] = static_cast<uint8_t>(levels[y % kN]);
            coverage.Row(y)[i] = static_cast<uint8_t>(i / 3);
        }
    MixByCoverage(before, after, coverage, out);
    for (int y = 0; y < kN * kN; ++y)
        for (int i = 0; i < 256 * 3; ++i) {
            const int a = levels[y / kN], b = levels[y % kN], c = i / 3;
            const long want = std::lround((a * (255.0 - c) + b * c) / 255);
            ASSERT_EQ(out.Row(y)[i], want) << a << " to " << b << " at " << c;
        }
    // Its rows split over two threads give the same bytes.
    gdi::Bitmap split(256, kN * kN);
    MixByCoverage(before, after, coverage, split, 2);
    EXPECT_TRUE(split == out);
}
