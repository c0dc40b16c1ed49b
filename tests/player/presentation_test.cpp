// How the player's frames reach the screen: the choice of the presentation
// path, the one pixel conversion, both paths of the SDL window on SDL's dummy
// video driver, and the SDL host's frame timer.

#include "player/presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "player/sdl_host.h"
#include "player/sdl_window.h"

using namespace qv;
using namespace qv::player;

namespace {

struct Sdl {
    Sdl() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    ~Sdl() { SDL_Quit(); }
    bool ok;
};

}  // namespace

TEST(Presentation, TheWindowSurfaceWhereTheRendererWouldDrawInSoftware) {
    using P = PresentPath;
    const struct {
        RendererFacts facts;
        PresentPath path;
    } cases[] = {
        {{true, "opengl", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""}, P::kRenderer},
        {{true, "opengles2", true, "Mali-G52", ""}, P::kRenderer},
        {{true, "opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", ""}, P::kWindowSurface},
        {{true, "opengl", true, "Software Rasterizer", ""}, P::kWindowSurface},
        {{true, "opengl", true, "softpipe", ""}, P::kWindowSurface},
        {{true, "software", false, "", ""}, P::kWindowSurface},
        {{true, "opengl", false, "", ""}, P::kWindowSurface},
        {{false, "", false, "", ""}, P::kWindowSurface},
        // The override, which cannot conjure a renderer that is not there.
        {{true, "opengl", true, "llvmpipe", "renderer"}, P::kRenderer},
        {{true, "opengl", true, "AMD Radeon", "surface"}, P::kWindowSurface},
        {{false, "", false, "", "renderer"}, P::kWindowSurface},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePresentPath(c.facts), c.path)
            << c.facts.name << " / " << c.facts.glRenderer << " / " << c.facts.forced;
}

TEST(Presentation, FramesBecomeOpaque32BitWordsRowByRow) {
    gdi::Bitmap frame(3, 2);
    frame.Fill(gdi::Color{0, 0, 0});
    frame.SetPixel(0, 0, gdi::Color{0x12, 0x34, 0x56});
    frame.SetPixel(2, 1, gdi::Color{0xFF, 0x00, 0x80});
    const int pitch = 16;  // wider than the row: the padding is left alone
    std::vector<uint8_t> out(pitch * 2, 0xAB);
    CopyToXrgb(frame, out.data(), pitch);
    auto word = [&](int x, int y) {
        uint32_t w;
        std::memcpy(&w, out.data() + y * pitch + 4 * x, 4);
        return w;
    };
    EXPECT_EQ(word(0, 0), 0xFF123456u);
    EXPECT_EQ(word(1, 0), 0xFF000000u);
    EXPECT_EQ(word(2, 1), 0xFFFF0080u);
    EXPECT_EQ(out[12], 0xAB);
    EXPECT_EQ(out[pitch + 12], 0xAB);
}

TEST(Presentation, BothPathsShowTheFrameAndTheFrameTimerFollowsTheDisplay) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    for (const char* forced : {"surface", "renderer", ""}) {
        SCOPED_TRACE(forced);
        ::setenv("QUORVANE_PRESENT", forced, 1);
        SdlWindow window;
        window.Show();
        window.PrepareRunView(gdi::Color{0, 0, 0});
        window.EnterRunState();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the pointer shows over the run";
        gdi::Bitmap frame(64, 48);
        frame.Fill(gdi::Color{200, 100, 50});
        int lost = 0;
        window.onViewLost = [&] {
            ++lost;
            window.Present(frame);
        };
        window.Present(frame);
        // A size event that changed nothing (SDL reports the size it was
        // asked for once more) keeps the frame on screen.
        SDL_WindowEvent resized{};
        resized.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        window.HandleWindowEvent(resized);
        EXPECT_EQ(lost, 0);
        // A new size: the window surface is made anew and the view asked
        // for its pixels again; the renderer keeps its texture.
        SDL_SetWindowFullscreen(window.Handle(), 0);
        SDL_SetWindowSize(window.Handle(), 320, 200);
        window.HandleWindowEvent(resized);
        EXPECT_EQ(lost, window.Path() == PresentPath::kWindowSurface ? 1 : 0);
        window.Repaint();
        if (std::string(forced) == "surface") {
            ASSERT_EQ(window.Path(), PresentPath::kWindowSurface);
            SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
            ASSERT_NE(surface, nullptr);
            Uint8 r = 0, g = 0, b = 0;
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + 10 * surface->pitch;
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * 10, 4);
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            EXPECT_EQ(r, 200);
            EXPECT_EQ(g, 100);
            EXPECT_EQ(b, 50);
        } else if (std::string(forced) == "renderer") {
            EXPECT_EQ(window.Path(), PresentPath::kRenderer);
        } else {
            // The dummy driver's renderer draws in software.
            EXPECT_EQ(window.Path(), PresentPath::kWindowSurface);
        }
    }
    ::unsetenv("QUORVANE_PRESENT");

    SdlHost host;
    auto frames = host.CreateFrameTimer();
    EXPECT_EQ(frames->Interval(), host.FrameIntervalMs());
    EXPECT_GE(host.FrameIntervalMs(), 1u);
    int ticks = 0;
    frames->OnTimer = [&] { ++ticks; };
    frames->SetEnabled(true);
    for (int i = 0; i < 1000 && ticks < 3; ++i) host.RunOnce(5);
    EXPECT_EQ(ticks, 3);
}
