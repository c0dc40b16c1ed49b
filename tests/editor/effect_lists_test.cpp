/*
 * Tests EffectLists, which holds the 212-entry effect catalogue (the browser) and the chosen list
 * for the slideshow. Each list has its own selection, and AdvancePreview steps a preview position
 * through the chosen list, either in order or at random. AddEffect takes the slideshow preview's
 * view timer and restarts it. Remove commands on a one-entry list are refused with a host message
 * and do nothing on an empty list. The later tests cover the slideshow length helpers:
 * half-to-even rounding in SlideshowDurationSeconds, per-picture settings, and FitViewTimeToMusic.
 */
#include "editor/core/effect_lists.h"

#include <gtest/gtest.h>

#include "editor/core/slideshow_duration.h"
#include "platform/host/fake_host.h"
#include "transitions/registry.h"

namespace qv::editor {
namespace {

// timer2 has a 2000 ms interval and counts how often it fires. random is seeded with 1, so random
// steps repeat from run to run.
struct EffectListsTest : ::testing::Test {
    host::FakeHost host;
    std::unique_ptr<host::Timer> timer2 = host.CreateTimer();
    int timer2Fired = 0;
    EffectLists lists;
    RandomGenerator random{1};

    void SetUp() override {
        timer2->SetInterval(2000);
        timer2->OnTimer = [this] { ++timer2Fired; };
        timer2->SetEnabled(true);
    }
    // Adds browser entries by their effect numbers.
    void Add(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            // The browser index is the effect number minus one. AddEffect appends the selected
            // browser entry and is handed the timer so it can restart it.
            lists.SelectBrowser(n - 1);
            lists.AddEffect(*timer2);
        }
    }
};

TEST_F(EffectListsTest, FreshListsHoldTheCatalogueAndCrossFade) {
    ASSERT_EQ(lists.Browser().size(), 212u);
    EXPECT_EQ(lists.Browser().front(), "1. Cross Fade");
    EXPECT_EQ(lists.Browser()[211], "212. " + std::string(fx::EffectName(212)));
    EXPECT_EQ(lists.Chosen(), std::vector<std::string>{"1. Cross Fade"});
    EXPECT_EQ(lists.BrowserSelected(), 0);
    EXPECT_EQ(lists.ChosenSelected(), 0);
    EXPECT_EQ(lists.PreviewPosition(), 0);
    EXPECT_EQ(lists.ChosenCaption(), "Effect(s) for Slideshow: 1");
    // The first preview step on a one-entry list stays at position 0.
    lists.AdvancePreview(false, random);
    EXPECT_EQ(lists.PreviewPosition(), 0);
    EXPECT_EQ(lists.PreviewEffectNumber(), 1);
}

TEST_F(EffectListsTest, AddSelectsTheNewEntryAndTheNextStepWrapsToTheFirst) {
    // Adding 7 twice leaves a duplicate. Each add selects the new last entry and moves the preview
    // position there, so the next step wraps to 0.
    Add({7, 7});
    EXPECT_EQ(lists.Chosen(), (std::vector<std::string>{"1. Cross Fade", fx::EffectListLine(7),
                                                        fx::EffectListLine(7)}));
    EXPECT_EQ(lists.ChosenSelected(), 2);
    EXPECT_EQ(lists.PreviewPosition(), 2);
    EXPECT_EQ(lists.ChosenCaption(), "Effect(s) for Slideshow: 3");
    lists.AdvancePreview(false, random);
    EXPECT_EQ(lists.PreviewPosition(), 0);
    EXPECT_EQ(lists.ChosenSelected(), 0);
    EXPECT_EQ(lists.PreviewEffectNumber(), 1);
}

TEST_F(EffectListsTest, AddRestartsTheViewTimeOfTheSlideshowPreview) {
    // Add comes 1500 ms into the 2000 ms interval and restarts the timer. The timer then fires
    // 2000 ms after the add, not 500 ms later.
    host.Advance(1500);
    Add({5});
    host.Advance(1999);
    EXPECT_EQ(timer2Fired, 0);
    host.Advance(1);
    EXPECT_EQ(timer2Fired, 1);
}

TEST_F(EffectListsTest, AddAllTakesTheCatalogueInOrderWithNothingSelected) {
    // AddAll copies the whole catalogue in order, selects nothing (-1) and parks the preview at
    // the last entry, 211, so the next step wraps to the first.
    lists.AddAllEffects();
    EXPECT_EQ(lists.Chosen(), lists.Browser());
    EXPECT_EQ(lists.ChosenSelected(), -1);
    EXPECT_EQ(lists.PreviewPosition(), 211);
    // Remove Effect in this moment removes nothing.
    lists.RemoveEffect(*timer2, host);
    // With nothing selected, Remove is a silent no-op.
    EXPECT_EQ(lists.ChosenCount(), 212);
    lists.AdvancePreview(false, random);
    EXPECT_EQ(lists.ChosenSelected(), 0);
    EXPECT_EQ(lists.PreviewEffectNumber(), 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(EffectListsTest, RemovingFromAOneEntryListIsRefusedWithItsMessage) {
    // Both remove commands refuse on a single entry, each with its own text, in call order.
    lists.RemoveEffect(*timer2, host);
    lists.RemoveAllEffects(*timer2, host);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"In this list must be one item",
                                                       "In this list must be one items"}));
    EXPECT_EQ(lists.Chosen(), std::vector<std::string>{"1. Cross Fade"});
    EXPECT_EQ(lists.ChosenSelected(), 0);
    EXPECT_EQ(lists.PreviewPosition(), 0);
}

TEST_F(EffectListsTest, RemoveAllKeepsTheFirstEntryWhateverIsSelected) {
    Add({3, 4, 5});
    lists.SelectChosen(2);
    // RemoveAll cuts the list to its first entry whatever is selected, and resets selection and
    // preview to 0 without a message.
    lists.RemoveAllEffects(*timer2, host);
    EXPECT_EQ(lists.Chosen(), std::vector<std::string>{"1. Cross Fade"});
    EXPECT_EQ(lists.ChosenSelected(), 0);
    EXPECT_EQ(lists.PreviewPosition(), 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(EffectListsTest, RemovingTheLastEntryMovesSelectionAndPreviewToTheNewLast) {
    Add({3, 4});  // preview position 2 = the last entry
    lists.SelectChosen(2);
    // The selected last entry of three is removed, and selection and preview both move to the new
    // last index, 1.
    lists.RemoveEffect(*timer2, host);
    EXPECT_EQ(lists.Chosen(), (std::vector<std::string>{"1. Cross Fade", fx::EffectListLine(3)}));
    EXPECT_EQ(lists.ChosenSelected(), 1);
    EXPECT_EQ(lists.PreviewPosition(), 1);
    // Removing a middle entry keeps the index, which now names the next
    // entry; a preview position beyond the end follows the selection.
    Add({5, 6});
    // The list is now Cross Fade, 3, 5, 6, with the preview at 3 after the adds. Removing index 1
    // leaves three entries, so index 1 names effect 5, and the preview at 3 is past the end and
    // moves to the selection.
    lists.SelectChosen(1);
    lists.RemoveEffect(*timer2, host);
    EXPECT_EQ(lists.Chosen()[1], fx::EffectListLine(5));
    EXPECT_EQ(lists.ChosenSelected(), 1);
    EXPECT_EQ(lists.PreviewPosition(), 1);
}

TEST_F(EffectListsTest, RandomPreviewWithOneEntryAlwaysUsesIt) {
    for (int step = 0; step < 5; ++step) {
        // With one entry, the random step has only one choice.
        lists.AdvancePreview(true, random);
        EXPECT_EQ(lists.PreviewPosition(), 0);
        EXPECT_EQ(lists.PreviewEffectNumber(), 1);
    }
}

TEST_F(EffectListsTest, EmptyOrUnreadableEntriesPreviewWithoutTransition) {
    // Stepping an empty list keeps the position at 0, selects nothing, and gives effect number 0,
    // meaning no transition.
    lists.ReplaceChosen({});
    lists.AdvancePreview(false, random);
    lists.AdvancePreview(true, random);
    EXPECT_EQ(lists.PreviewPosition(), 0);
    EXPECT_EQ(lists.ChosenSelected(), -1);
    EXPECT_EQ(lists.PreviewEffectNumber(), 0);
    // Remove commands on an empty list change nothing and say nothing.
    lists.RemoveEffect(*timer2, host);
    lists.RemoveAllEffects(*timer2, host);
    EXPECT_EQ(lists.ChosenCount(), 0);
    EXPECT_TRUE(host.messages.empty());

    // From position 0, in-order steps visit rows 1, 2, 0 and 1. "abc. Broken" has no readable
    // number and gives 0, the bare "7" gives 7, and "2. Fade Out" gives 2.
    lists.ReplaceChosen({"2. Fade Out", "abc. Broken", "7"});
    std::vector<int> numbers;
    for (int step = 0; step < 4; ++step) {
        lists.AdvancePreview(false, random);
        numbers.push_back(lists.PreviewEffectNumber());
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 7, 2, 0}));
}

// Each picture adds its transition and its view time, and the total is rounded to whole seconds
// with halves going to the even neighbour. One picture is 2.5 s and rounds to 2; three are 7.5 s
// and round to 8; 2 x 2.25 is 4.5 and rounds to 4.
TEST(SlideshowDurationTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int32_t durationMs;
        uint32_t viewMs;
        int pictures;
        int64_t seconds;
    } cases[] = {
        {500, 2000, 1, 2},                                         // 2.5
        {500, 2000, 3, 8},                                         // 7.5
        {500, 2000, 0, 0},   {250, 2000, 2, 4},                    // 4.5
        {1000, 2000, 5, 15}, {10000, 100000, 1000000, 110000000},  // the product needs 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlideshowDurationSeconds(c.durationMs, c.viewMs, c.pictures), c.seconds)
            << c.durationMs << " " << c.viewMs << " " << c.pictures;
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

TEST(SlideshowDurationTest, PicturesOwnTimesCountInTheFigure) {
    std::vector<SlideSettings> slides(3);
    // Default slides use the given 1000 ms transition and 2000 ms view: 3 x 3 s = 9 s.
    EXPECT_EQ(SlideshowDurationSeconds(1000, 2000, slides), 9);
    // view is read in seconds and duration in milliseconds. A slide overrides only what it names,
    // so slide 2 keeps the 1000 ms default transition.
    slides[1] = ParseSlideSettings("view=0.5 duration=250");
    slides[2] = ParseSlideSettings("view=10.2");
    EXPECT_EQ(SlideshowDurationSeconds(1000, 2000, slides), 15);  // 3 + 0.75 + 11.2 = 14.95
}

TEST(FitToMusicTest, OneViewTimeMakesOnePassLastAsLongAsThePlayList) {
    std::vector<SlideSettings> slides(4);
    slides[0] = ParseSlideSettings("duration=500 view=9");
    // 60 s of music, transitions 500 + 3 x 1000 ms: 56.5 s over 4 pictures.
    MusicFit fit = FitViewTimeToMusic(60000, 1000, slides);
    ASSERT_TRUE(fit.fits);
    EXPECT_EQ(fit.viewTenths, 141);  // 14.125 s to the nearest tenth
    for (SlideSettings& s : slides) s.viewTenths = fit.viewTenths;
    // 3.5 s of transitions plus 4 x 14.1 s makes 59.9 s, which rounds to 60.
    EXPECT_EQ(SlideshowDurationSeconds(1000, 2000, slides), 60);

    // Too short: below 0.5 s a picture; nothing fits.
    fit = FitViewTimeToMusic(5000, 1000, slides);
    EXPECT_FALSE(fit.fits);
    EXPECT_NE(fit.message.find("too short"), std::string::npos);
    // A zero-length play list does not fit, and neither does an empty slide list.
    EXPECT_FALSE(FitViewTimeToMusic(0, 1000, slides).fits);
    EXPECT_FALSE(FitViewTimeToMusic(60000, 1000, {}).fits);
    // Exactly the shortest view time still fits; a very long list caps at 100 s.
    EXPECT_EQ(FitViewTimeToMusic(3500 + 2000, 1000, slides).viewTenths, 5);
    EXPECT_EQ(FitViewTimeToMusic(3600000, 1000, slides).viewTenths, 1000);
}

}  // namespace
}  // namespace qv::editor
