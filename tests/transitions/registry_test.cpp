/*
 * Checks the effect names and numbered list lines, where numbers outside 1 to 212 give null, and
 * pins the generator's 32-bit congruential sequence.
 */
#include "transitions/registry.h"

#include <gtest/gtest.h>

using namespace qv::fx;

TEST(Registry, NamesAndListLines) {
    EXPECT_STREQ(EffectName(1), "Cross Fade");
    EXPECT_STREQ(EffectName(30), "Expand In to Center");
    EXPECT_STREQ(EffectName(212), "5 Pointed Star Wipe In and Out");
    EXPECT_EQ(EffectName(0), nullptr);
    EXPECT_EQ(EffectName(213), nullptr);
    EXPECT_EQ(EffectListLine(7), "7. Wipe Right to Left");
    EXPECT_EQ(EffectRoutineOf(1), nullptr);  // built into the engine
}

TEST(Registry, TheGeneratorIsTheThirtyTwoBitCongruentialOne) {
    qv::RandomGenerator g(0);
    // Next first moves the seed to seed * 134775813 + 1 (0 becomes 1, then 1 becomes 134775814),
    // then scales by the new seed.
    EXPECT_EQ(g.Next(100), 0u);  // seed 1: (1 * 100) >> 32
    EXPECT_EQ(g.Seed(), 1u);
    EXPECT_EQ(g.Next(0), 0u);
    EXPECT_EQ(g.Seed(), 134775814u);
    g.SetSeed(0xFFFFFFFFu);
    // Unsigned arithmetic wraps modulo 2^32, as the generator's does.
    const uint32_t expectedSeed = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(g.Next(1000), static_cast<uint32_t>((uint64_t{expectedSeed} * 1000) >> 32));
}
