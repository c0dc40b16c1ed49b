// At p = 100 the effects end on exactly the next picture.

#include <gtest/gtest.h>

#include <vector>

#include "tests/fx_rect_band/effect_runner.h"

namespace qv::fx::testing {
namespace {

std::vector<int> EffectsEndingOnNext() {
    std::vector<int> numbers;
    auto add = [&](int from, int to) {
        for (int n = from; n <= to; ++n) numbers.push_back(n);
    };
    add(31, 76);    // expand, expand in, wipes, build up, unroll, slide in, shrink, quarters
    add(85, 112);   // bars, shredded
    add(119, 132);  // crisscross
    add(147, 168);  // speckled, push, squeeze, blinds, uneven blinds, rectangles
    numbers.push_back(186);
    numbers.push_back(188);
    numbers.push_back(189);  // its line lies just outside the frame at p = 100
    return numbers;
}

struct Size {
    int width, height;
};

class EndsOnNext : public ::testing::TestWithParam<Size> {};

TEST_P(EndsOnNext, EveryEffectAtFullProgress) {
    const Size size = GetParam();
    for (int number : EffectsEndingOnNext()) {
        EffectRun run(Pattern(size.width, size.height, 1), Pattern(size.width, size.height, 90));
        run.Draw(number, 100);
        EXPECT_TRUE(run.frame == run.next) << "effect " << number;
    }
}

// Even sides (odd ones leave the middle column or row of the halving effects
// to the previous tick), wide and tall, so both measuring orders are used.
INSTANTIATE_TEST_SUITE_P(Sizes, EndsOnNext,
                         ::testing::Values(Size{40, 30}, Size{30, 40}, Size{64, 20}));

// The push and squeeze effects fill the frame with N whatever the frame held.
TEST(EndsOnNext, PushEffectsIgnoreTheFramesContent) {
    for (int number = 151; number <= 158; ++number) {
        EffectRun run(Pattern(40, 30, 1), Pattern(40, 30, 90));
        run.frame = Solid(40, 30, kWhite);
        run.Draw(number, 100);
        EXPECT_TRUE(run.frame == run.next) << "effect " << number;
    }
}

}  // namespace
}  // namespace qv::fx::testing
