#include <gtest/gtest.h>

#include "playback/fixed_rate_show.h"

using namespace qv;
using namespace qv::playback;

TEST(ShowPlan, PicturesOwnSettingsTimeTheFixedRateShowAsTheRunDoes) {
    ShowContent content;
    content.pictureCount = 4;
    content.effectLines = {"5. Wipe Left to Right", "7. Wipe Right to Left", "9. Wipe Top to Bottom"};
    content.preferences.viewTime = 2;
    content.preferences.duration = 1000;
    content.slides.Set(1, ParseSlideSettings("effect=33 duration=250 view=0.5"));
    content.slides.Set(2, ParseSlideSettings("view=4.2"));
    const std::vector<PlannedSlide> plan = PlanShow(content, 1);
    ASSERT_EQ(plan.size(), 4u);
    const int effects[] = {7, 33, 5, 7};
    const int64_t starts[] = {0, 3000, 3750, 8950};
    const int64_t transitions[] = {1000, 250, 1000, 1000};
    const int64_t views[] = {2000, 500, 4200, 2000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plan[i].effect, effects[i]) << i;
        EXPECT_EQ(plan[i].startMs, starts[i]) << i;
        EXPECT_EQ(plan[i].transitionMs, transitions[i]) << i;
        EXPECT_EQ(plan[i].viewMs, views[i]) << i;
    }
    EXPECT_EQ(ShowLengthMs(plan), 11950);
}
