/*
 * Tests EffectPreviews, which plays transitions in two picture views using four drawn sample
 * pictures. One view previews the effect selected in the browser; the other steps through the
 * chosen slideshow list. The browser preview alternates pictures 0 and 1 and the slideshow preview
 * alternates 2 and 3, so each transition always has a different picture to move to. A Recorder
 * presenter captures every frame a view shows, so tests can compare what was on screen with a
 * view's settled appearance.
 */
#include "editor/core/effect_previews.h"

#include <gtest/gtest.h>

#include "editor/core/sample_pictures.h"
#include "platform/host/fake_host.h"

namespace qv::editor {
namespace {

// Keeps a copy of the last frame presented and counts the frames, standing in for the screen.
struct Recorder : playback::ViewPresenter {
    void Present(const gdi::Bitmap& bitmap) override {
        last = bitmap;
        ++frames;
    }
    gdi::Bitmap last;
    int frames = 0;
};

struct EffectPreviewsTest : ::testing::Test {
    host::FakeHost host;
    Recorder browserScreen, slideshowScreen;
    // The views are declared before previews, which is built from them; members are initialised in
    // declaration order.
    playback::PictureView browserView{host, browserScreen};
    playback::PictureView slideshowView{host, slideshowScreen};
    SamplePictures pictures = DrawSamplePictures();
    EffectPreviews previews{browserView, slideshowView, pictures};
    EffectLists lists;
    RandomGenerator random{7};

    void SetUp() override {
        browserView.SetClientSize(120, 120);
        slideshowView.SetClientSize(120, 120);
    }
    // The view's appearance once its transition is over.
    static gdi::Bitmap SettledAppearance(playback::PictureView& view) {
        gdi::Bitmap b;
        view.RenderAppearance(b);
        return b;
    }
};

TEST_F(EffectPreviewsTest, SamplePicturesAreFourDistinctPicturesOf179) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_TRUE(pictures[i]);
        EXPECT_EQ(pictures[i]->Width(), 179);
        EXPECT_EQ(pictures[i]->Height(), 179);
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(*pictures[i] == *pictures[j]);
    }
}

TEST_F(EffectPreviewsTest, PicturesAlternateWithinEachPreviewsPair) {
    std::vector<int> browser, slideshow;
    for (int step = 0; step < 5; ++step) {
        previews.PreviewBrowserEffect(lists);
        // Each step switches each preview to the other picture of its pair. Advancing 2000 ms
        // between steps lets the 1000 ms transitions finish.
        previews.PreviewSlideshowEffect(lists, true, false, 1000, random);
        browser.push_back(previews.BrowserPicture());
        slideshow.push_back(previews.SlideshowPicture());
        EXPECT_EQ(browserView.Picture(), pictures[static_cast<size_t>(browser.back())]);
        EXPECT_EQ(slideshowView.Picture(), pictures[static_cast<size_t>(slideshow.back())]);
        host.Advance(2000);
    }
    EXPECT_EQ(browser, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(slideshow, (std::vector<int>{2, 3, 2, 3, 2}));
    // After Reset the browser index is -1 and the slideshow index is 1, neither of which its
    // preview showed above.
    previews.Reset();
    EXPECT_EQ(previews.BrowserPicture(), -1);
    EXPECT_EQ(previews.SlideshowPicture(), 1);
}

TEST_F(EffectPreviewsTest, BrowserPreviewRunsTheSelectedEffectForOneSecondWhateverTheDuration) {
    lists.SelectBrowser(41);  // effect 42
    for (int duration : {250, 10000}) {
        // The slideshow duration is 250 ms in one round and 10000 ms in the other. The browser
        // engine still runs effect 42 for 1000 ms, while the slideshow engine runs Cross Fade with
        // the given duration.
        previews.PreviewSlideshowEffect(lists, true, false, duration, random);
        previews.PreviewBrowserEffect(lists);
        ASSERT_NE(browserView.Engine(), nullptr);
        EXPECT_EQ(browserView.Engine()->Effect, 42);
        EXPECT_EQ(browserView.Engine()->Duration, 1000u);
        EXPECT_EQ(slideshowView.Engine()->Effect, 1);
        EXPECT_EQ(slideshowView.Engine()->Duration, static_cast<uint32_t>(duration));
        EXPECT_TRUE(browserView.EffectRunning());
        // The browser effect is still running at 999 ms and ends within 100 more. The slideshow
        // transition is then run out, so the next round starts with both views idle.
        host.Advance(999);
        EXPECT_TRUE(browserView.EffectRunning());
        host.RunUntil([&] { return !browserView.EffectRunning(); }, 100);
        EXPECT_FALSE(browserView.EffectRunning());
        host.RunUntil([&] { return !slideshowView.EffectRunning(); }, 20000);
    }
}

TEST_F(EffectPreviewsTest, EntriesWithoutAReadableNumberShowThePictureAtOnceAndGoOn) {
    // "x. Broken" has no readable number, so the picture is shown at once and the last frame
    // presented already equals the settled appearance.
    lists.ReplaceChosen({"x. Broken"});
    previews.PreviewSlideshowEffect(lists, true, false, 1000, random);
    EXPECT_FALSE(slideshowView.EffectRunning());
    EXPECT_TRUE(slideshowScreen.last == SettledAppearance(slideshowView));

    lists.ReplaceChosen({});
    // An empty list, with the second flag now true, still advances to picture 3 and shows it
    // without a transition.
    previews.PreviewSlideshowEffect(lists, true, true, 1000, random);
    EXPECT_FALSE(slideshowView.EffectRunning());
    EXPECT_EQ(previews.SlideshowPicture(), 3);
    EXPECT_TRUE(slideshowScreen.last == SettledAppearance(slideshowView));
}

TEST_F(EffectPreviewsTest, EachStepFirstShowsItsTransitionsFirstStepNeverTheNewPicture) {
    // Browser index 120 is effect 121. AddAll fills the chosen list with the whole catalogue, so
    // the slideshow preview draws on many different effects.
    lists.SelectBrowser(120);
    lists.AddAllEffects();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // before is how the browser view settles ahead of the step; after is how it settles once
        // the step has put in its new picture.
        const gdi::Bitmap before = SettledAppearance(browserView);
        const int frames = browserScreen.frames, slideshowFrames = slideshowScreen.frames;
        previews.PreviewBrowserEffect(lists);
        previews.PreviewSlideshowEffect(lists, true, false, 1000, random);
        const gdi::Bitmap after = SettledAppearance(browserView);
        // One millisecond in, both views have presented a frame, and the browser's first frame
        // still equals the old picture, not the new one.
        host.Advance(1);
        ASSERT_GT(browserScreen.frames, frames);
        ASSERT_GT(slideshowScreen.frames, slideshowFrames);
        EXPECT_EQ(browserScreen.last, before);
        EXPECT_FALSE(browserScreen.last == after);
        // Its effects vary; some (the fades) start from the background.
        EXPECT_FALSE(slideshowScreen.last == SettledAppearance(slideshowView));
        // Advancing 2000 ms lets both transitions end before the next round.
        host.Advance(2000);
    }
}

}  // namespace
}  // namespace qv::editor
