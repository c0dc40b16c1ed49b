#include "playback/picture_view.h"

#include <gtest/gtest.h>

#include "platform/host/fake_host.h"

using namespace qv;
using playback::FitPicture;
using playback::PictureView;

namespace {

struct Screen : playback::ViewPresenter {
    std::vector<gdi::Bitmap> shown;
    void Present(const gdi::Bitmap& b) override { shown.push_back(b); }
};

std::shared_ptr<const imaging::Picture> SolidPicture(int w, int h, uint8_t r, uint8_t g,
                                                     uint8_t b) {
    auto p = std::make_shared<imaging::Picture>(w, h);
    p->Fill(b, g, r);
    return p;
}

struct Rig {
    host::FakeHost host;
    Screen screen;
    PictureView view{host, screen, imaging::Filter::kNearest};
    Rig() {
        view.SetClientSize(8, 6);
        view.SetBackground(gdi::Color{0, 0, 255});
    }
};

}  // namespace

TEST(PictureView, FitKeepsProportionsCentresAndEnlargesSmallPictures) {
    const struct {
        int pw, ph, vw, vh;
        playback::FittedPlace place;
    } cases[] = {
        {4000, 3000, 1920, 1080, {240, 0, 1440, 1080}},
        {6000, 4000, 1920, 1080, {150, 0, 1620, 1080}},
        {100, 50, 200, 200, {0, 50, 200, 100}},
        {1, 1000, 120, 120, {59, 0, 1, 120}},  // never narrower than 1
        {120, 120, 120, 120, {0, 0, 120, 120}},
    };
    for (const auto& c : cases) {
        auto got = FitPicture(c.pw, c.ph, c.vw, c.vh);
        EXPECT_EQ(got.x, c.place.x);
        EXPECT_EQ(got.y, c.place.y);
        EXPECT_EQ(got.width, c.place.width);
        EXPECT_EQ(got.height, c.place.height);
    }
}

TEST(PictureView, AppearanceIsTheBackgroundAroundTheFittedPicture) {
    Rig r;
    r.view.SetPicture(SolidPicture(2, 1, 255, 0, 0));  // fits as 8 x 4 at y = 1
    r.view.Refresh();
    ASSERT_FALSE(r.screen.shown.empty());
    const gdi::Bitmap& b = r.screen.shown.back();
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Pixel(3, 0), (gdi::Color{0, 0, 255}));
    EXPECT_EQ(b.Pixel(3, 1), (gdi::Color{255, 0, 0}));
    EXPECT_EQ(b.Pixel(7, 4), (gdi::Color{255, 0, 0}));
    EXPECT_EQ(b.Pixel(0, 5), (gdi::Color{0, 0, 255}));
}

TEST(PictureView, ATransitionRunsFromTheCapturedToTheNewAppearance) {
    Rig r;
    r.view.SetPicture(SolidPicture(8, 6, 10, 10, 10));
    r.view.Refresh();
    r.view.CapturePrevious();
    r.view.SetPicture(SolidPicture(8, 6, 200, 200, 200));
    r.view.Refresh();
    r.view.RunEffect(1, 100);
    EXPECT_TRUE(r.view.EffectRunning());
    EXPECT_EQ(r.view.UpdateLock(), 1);
    const size_t before = r.screen.shown.size();
    r.view.Refresh();  // locked: the engine alone paints
    EXPECT_EQ(r.screen.shown.size(), before);
    r.host.RunUntil([&] { return !r.view.EffectRunning(); }, 1000);
    EXPECT_FALSE(r.view.EffectRunning());
    EXPECT_EQ(r.view.UpdateLock(), 0);
    EXPECT_EQ(r.screen.shown[before].Pixel(0, 0), (gdi::Color{10, 10, 10}));  // step 0
    EXPECT_EQ(r.screen.shown.back().Pixel(5, 5), (gdi::Color{200, 200, 200}));
    EXPECT_EQ(r.view.Engine()->Frame.Width(), 1);
}

TEST(PictureView, NoTransitionWithoutAreaOrEffectAndResizeOrClearingEndsOne) {
    Rig r;
    r.view.SetPicture(SolidPicture(4, 4, 1, 2, 3));
    r.view.RunEffect(0, 1000);
    EXPECT_FALSE(r.view.EffectRunning());
    r.view.CapturePrevious();
    r.view.RunEffect(250, 1000);  // not a registry number
    EXPECT_FALSE(r.view.EffectRunning());

    r.view.CapturePrevious();
    r.view.RunEffect(5, 0);  // taken as 1 ms
    EXPECT_EQ(r.view.Engine()->Duration, 1u);
    r.view.SetClientSize(10, 10);
    EXPECT_FALSE(r.view.EffectRunning());
    EXPECT_EQ(r.screen.shown.back().Width(), 10);  // full repaint at the new size

    r.view.CapturePrevious();
    r.view.RunEffect(5, 1000);
    EXPECT_TRUE(r.view.EffectRunning());
    r.view.ClearPicture();
    EXPECT_FALSE(r.view.EffectRunning());

    Rig none;
    none.view.SetClientSize(0, 10);
    none.view.CapturePrevious();
    none.view.RunEffect(1, 1000);
    EXPECT_EQ(none.view.Engine(), nullptr);
}
