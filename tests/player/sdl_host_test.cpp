// The SDL host on SDL's dummy video driver: timers fired by the loop, also
// while handlers create, delete and switch timers; events reach the
// handler; messages without a screen go to standard error.

#include "player/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>

using qv::player::SdlHost;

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

TEST(SdlHost, TimersFireFromTheLoopWhileHandlersChangeThem) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    SdlHost host;
    int aCalls = 0, bCalls = 0, cCalls = 0, offCalls = 0;
    auto a = host.CreateTimer();
    auto b = host.CreateTimer();
    auto off = host.CreateTimer();
    std::unique_ptr<qv::host::Timer> c;
    EXPECT_FALSE(a->Enabled());
    EXPECT_EQ(a->Interval(), 1000u);
    for (auto* t : {a.get(), b.get(), off.get()}) t->SetInterval(1);
    b->OnTimer = [&] { ++bCalls; };
    off->OnTimer = [&] { ++offCalls; };
    a->OnTimer = [&] {
        // On its third tick: b goes, c comes, a stops itself.
        if (++aCalls < 3) return;
        b.reset();
        c = host.CreateTimer();
        c->SetInterval(1);
        c->OnTimer = [&] { ++cCalls; };
        c->SetEnabled(true);
        a->SetEnabled(false);
    };
    a->SetEnabled(true);
    b->SetEnabled(true);
    for (int i = 0; i < 5000 && cCalls < 3; ++i) host.RunOnce(5);
    EXPECT_EQ(aCalls, 3);
    EXPECT_GE(bCalls, 1);
    EXPECT_LE(bCalls, 3);
    EXPECT_GE(cCalls, 3);
    EXPECT_EQ(offCalls, 0);
}

TEST(SdlHost, EventsReachTheHandlerAndMessagesGoToStandardError) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    SdlHost host;
    int users = 0;
    host.onEvent = [&](const SDL_Event& e) { users += e.type == SDL_USEREVENT; };
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    SDL_PushEvent(&event);
    host.ProcessMessages();
    EXPECT_EQ(users, 2);

    EXPECT_FALSE(host.HasDisplay());
    testing::internal::CaptureStderr();
    host.ShowMessage("Uninstalling program...");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Uninstalling program...\n");
}
