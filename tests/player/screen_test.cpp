// The real player's show on an X screen of the test's own, without a window
// manager (plain X sessions, kiosks): every frame the window puts on screen,
// from the banner on, and where the window lies while the show runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "player/banner_painter.h"
#include "player/show.h"
#include "tests/common/temp_dir.h"
#include "tests/common/xvfb_screen.h"
#include "tests/player/package_fixture.h"
#include "tests/player/x11_placement.h"

using namespace qv;
using qv::test::TempDir;

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// What the window showed: frames, stray frames (a white pixel anywhere but
// in the banner's place: the show's pictures and background hold none) and
// the full-screen frames that went into a window not covering the screen.
struct ScreenLog {
    int frames = 0, fullScreen = 0, stray = 0, strip = 0;
    std::string firstStray;
};

// Plays a two-picture show on the screen and checks every frame it showed.
void ShowOnce() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    TempDir dir;
    const std::string work = dir / "Quorvane_Temp/";
    std::filesystem::create_directories(work);
    // Two pictures in colours without white, on a black background.
    test::RawPackage package = test::PicturesPackage(2);
    package.pictures = {{"1_Image.jpg", 0x2050A0}, {"2_Image.jpg", 0xA03010}};
    test::WriteRawPackage(package, dir.Path(), work + "QVP.qve");

    ScreenLog log;
    player::SdlHost host;
    const bool played = player::ShowSlideshow(host, work, nullptr, [&](player::SdlWindow& window) {
        window.onScreenFrame = [&log, &window](const uint8_t* pixels, int width, int height,
                                               int pitch) {
            ++log.frames;
            if (width > player::kBannerWidth) {
                ++log.fullScreen;
                const test::Placement p = test::WindowPlacement(window.Handle());
                if (p.x != 0 || p.y != 0 || p.width != kScreenWidth || p.height != kScreenHeight)
                    ++log.strip;
            }
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * pitch);
                for (int x = y < player::kPanelHeight ? player::kBannerWidth : 0; x < width; ++x)
                    if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
                        if (log.stray++ == 0)
                            log.firstStray = "frame " + std::to_string(log.frames) + " (" +
                                             std::to_string(width) + "x" +
                                             std::to_string(height) + ")";
                        return;
                    }
            }
        };
    });
    SDL_Quit();

    EXPECT_TRUE(played);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_GT(log.fullScreen, 10) << log.frames << " frames in all";
    EXPECT_EQ(log.strip, 0) << "of " << log.fullScreen << " full-screen frames";
    EXPECT_EQ(log.stray, 0) << "the first: " << log.firstStray;
}

}  // namespace

// Both ways of presenting frames: straight through the window surface, and
// SDL's renderer (here drawing in software).
TEST(PlayerScreen, WithoutAWindowManagerTheShowCoversTheScreenFromItsFirstFrameOn) {
    test::XvfbScreen screen(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", screen.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* path : {"surface", "renderer"}) {
        SCOPED_TRACE(path);
        ::setenv("QUORVANE_PRESENT", path, 1);
        ShowOnce();
    }
    ::unsetenv("QUORVANE_PRESENT");
}

