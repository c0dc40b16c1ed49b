/*
 * Checks the fake host's simulated clock. A timer fires once per full interval of advanced time,
 * and only while enabled. Re-enabling a timer or setting the same interval leaves its count alone,
 * while a new interval restarts it. The tick count wraps at 32 bits, a handler may destroy another
 * timer, and frame timers take their interval from a refresh rate.
 */
#include "platform/host/fake_host.h"

#include <gtest/gtest.h>

using qv::host::FakeHost;

TEST(FakeHost, TimersFireEveryIntervalOnlyWhileEnabled) {
    // The clock starts at 100, so after 35 ms it reads 135; the fast timer falls due at 10, 20 and
    // 30 ms, three times.
    FakeHost host(100);
    auto fast = host.CreateTimer();
    auto slow = host.CreateTimer();
    int fastCount = 0, slowCount = 0;
    fast->OnTimer = [&] { ++fastCount; };
    slow->OnTimer = [&] { ++slowCount; };
    fast->SetInterval(10);
    fast->SetEnabled(true);
    slow->SetInterval(1000);  // never enabled
    host.Advance(35);
    EXPECT_EQ(fastCount, 3);
    EXPECT_EQ(slowCount, 0);
    EXPECT_EQ(host.TickCount(), 135u);
    fast->SetEnabled(false);
    host.Advance(100);
    EXPECT_EQ(fastCount, 3);
}

TEST(FakeHost, RestartingATimerCountsFromNowAndTheClockWraps) {
    // Starts 16 below 2^32; the advances total 60, so the clock ends at 60 - 16 = 44.
    FakeHost host(0xFFFFFFF0u);
    auto t = host.CreateTimer();
    int count = 0;
    t->OnTimer = [&] { ++count; };
    t->SetInterval(20);
    t->SetEnabled(true);
    host.Advance(15);
    t->SetEnabled(true);  // already enabled: no restart
    t->SetInterval(20);   // unchanged: no restart
    host.Advance(5);
    EXPECT_EQ(count, 1);
    host.Advance(15);
    // This is 15 ms after the first firing; the count restarts here, so the next firing needs the
    // full 25 ms, not 10 more.
    t->SetInterval(25);  // a new interval restarts the count
    host.Advance(20);
    EXPECT_EQ(count, 1);
    host.Advance(5);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(host.TickCount(), 44u);  // wrapped past 2^32
}

TEST(FakeHost, AHandlerMayDestroyAnotherTimer) {
    FakeHost host;
    auto a = host.CreateTimer();
    auto b = host.CreateTimer();
    int bCount = 0;
    a->SetInterval(1);
    b->SetInterval(1);
    // Both timers fall due at 1 ms, so b's count staying at 0 requires a's handler to run first
    // and nothing to run for b once it is destroyed.
    a->OnTimer = [&] { b.reset(); };
    b->OnTimer = [&] { ++bCount; };
    a->SetEnabled(true);
    b->SetEnabled(true);
    host.Advance(3);
    EXPECT_EQ(bCount, 0);
}

TEST(FakeHost, FrameTimersTickAtTheDisplayIntervalOfTheRefreshRate) {
    const struct {
        double hz;
        uint32_t ms;
    } rates[] = {{60, 16}, {59.94, 16}, {75, 13}, {144, 6}, {30, 33}, {2000, 1}, {0, 16}, {-5, 16}};
    // In these cases 1000 / hz is rounded down (59.94 gives 16.68, so 16) and held at least 1
    // (2000 gives 1), and a rate of zero or below gives 16.
    for (const auto& r : rates) EXPECT_EQ(qv::host::FrameIntervalOfRate(r.hz), r.ms) << r.hz;

    FakeHost host;
    host.frameIntervalMs = 16;
    auto frames = host.CreateFrameTimer();
    EXPECT_FALSE(frames->Enabled());
    EXPECT_EQ(frames->Interval(), 16u);
    int ticks = 0;
    frames->OnTimer = [&] { ++ticks; };
    frames->SetEnabled(true);
    host.Advance(100);
    // Ticks at 16, 32, ..., 96 ms within the 100 advanced.
    EXPECT_EQ(ticks, 6);
}
