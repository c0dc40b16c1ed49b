// Every effect of these families draws every percent on tiny, odd and
// lopsided frames: nothing may fault, loop forever or leave a clip behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/fx_rect_band/effect_runner.h"
#include "transitions/rect_band_families.h"

namespace qv::fx::testing {
namespace {

TEST(Sweep, EveryPercentOnOddSizes) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{2, 1}, Size{1, 2}, Size{7, 5}, Size{5, 7}, Size{33, 17}, Size{3, 90}}) {
        for (const EffectBinding& binding : RectangleAndBandBindings()) {
            EffectRun run(Pattern(size.width, size.height, 1),
                          Pattern(size.width, size.height, 90));
            for (int percent = 0; percent <= 100; ++percent) run.Draw(binding.number, percent);
        }
    }
}

TEST(Sweep, TheTableCoversTheFamiliesOnce) {
    std::vector<int> numbers;
    for (const EffectBinding& binding : RectangleAndBandBindings()) {
        EXPECT_EQ(EffectRoutineOf(binding.number), binding.routine) << binding.number;
        numbers.push_back(binding.number);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected;
    for (int n = 31; n <= 112; ++n) expected.push_back(n);
    for (int n = 119; n <= 132; ++n) expected.push_back(n);
    for (int n = 147; n <= 168; ++n) expected.push_back(n);
    for (int n = 186; n <= 189; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected);
}

}  // namespace
}  // namespace qv::fx::testing
