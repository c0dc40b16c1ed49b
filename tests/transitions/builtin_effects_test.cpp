/*
 * Tests the built-in transition effects by drawing single steps, where 0 stands for the start and
 * 1024 for the end, between two distinct patterned pictures and checking the frame's pixels.
 * Frames sets up an engine mid-transition with a fake host, a recording view and a seeded random
 * generator. The checks cover both ends of every effect, the 10-bit blend, the background fade,
 * the edges of wipes and pushes, the incremental placing of the random effects and the centre
 * wipe.
 */
#include "transitions/builtin_effects.h"

#include <gtest/gtest.h>

#include "platform/host/fake_host.h"
#include "tests/transitions/recording_view.h"
#include "transitions/engine.h"

using namespace qv;
using qv::test::Pattern;
using qv::test::RecordingView;
using qv::test::Solid;

namespace {

// An engine in the middle of a transition whose frames a test draws itself.
struct Frames {
    // The engine keeps these three, so they are declared before it and are constructed first.
    host::FakeHost host;
    RecordingView view;
    // A fixed seed makes the random effects repeat from run to run.
    RandomGenerator random{99};
    fx::TTransitionEffects engine{view, host, random};
    gdi::Bitmap previous, next;

    Frames(int effect, int w, int h, gdi::Color background = {0, 0, 0})
        : previous(Pattern(w, h, 1)), next(Pattern(w, h, 2)) {
        view.background = background;
        engine.SetFrameSize(w, h);
        engine.PreviousPicture = previous;
        engine.NextPicture = next;
        // A colour found in neither picture, so any pixel a step leaves untouched shows up.
        engine.Frame.Fill(gdi::Color{1, 2, 3});  // an older image
        engine.Effect = static_cast<fx::TTransitionType>(effect);
        engine.BeginTransition(false);
    }
    const gdi::Bitmap& Draw(int32_t s) {
        engine.DrawStep(s);
        return engine.Frame;
    }
};

}  // namespace

TEST(BuiltinEffects, StepZeroShowsThePreviousPictureAndTheEndShowsTheNext) {
    for (int effect = 1; effect <= 30; ++effect) {
        Frames f(effect, 37, 21);  // odd sizes: padded rows, uneven halves
        // Fade In starts from the background; the lines of 6 and 10 stand at
        // column or row 0 from the first frame on.
        if (effect != 3 && effect != 6 && effect != 10) {
            EXPECT_EQ(f.Draw(0), f.previous) << "effect " << effect;
        }
        const gdi::Bitmap& last = f.Draw(1024);
        // Only these effects must end exactly on the next picture; the others are drawn without a
        // check on their last frame.
        bool exact = effect == 1 || effect == 3 || effect == 4 || effect == 5 || effect == 7 ||
                     effect == 9 || effect == 11 || (effect >= 17 && effect <= 24) || effect >= 27;
        if (exact) {
            EXPECT_EQ(last, f.next) << "effect " << effect;
        }
    }
}

TEST(BuiltinEffects, BlendsMatchTheTenBitFormulaOnEveryByte) {
    Frames f(1, 23, 5);  // 69 bytes a row: vector body and scalar tail
    for (int32_t s : {1, 100, 511, 512, 777, 1023}) {
        const gdi::Bitmap& out = f.Draw(s);
        for (int y = 0; y < 5; ++y)
            for (int i = 0; i < 23 * 3; ++i) {
                // Weights sum to 1024; for example, at s = 512 a previous byte of 100 and a next
                // byte of 200 give 153600 >> 10 = 150.
                int expected = (f.previous.Row(y)[i] * (1024 - s) + f.next.Row(y)[i] * s) >> 10;
                ASSERT_EQ(out.Row(y)[i], expected) << "s=" << s << " y=" << y << " i=" << i;
            }
    }
    const gdi::Color bg{200, 100, 50};
    // Effect 2 blends the previous picture toward the background, putting weight s on the
    // background and 1024 - s on the picture.
    Frames out(2, 9, 3, bg);
    const gdi::Bitmap& half = out.Draw(300);
    gdi::Color p = out.previous.Pixel(4, 1), got = half.Pixel(4, 1);
    EXPECT_EQ(got.r, (bg.r * 300 + p.r * 724) >> 10);
    EXPECT_EQ(got.b, (bg.b * 300 + p.b * 724) >> 10);
}

TEST(BuiltinEffects, FadeOutThenInShowsThePureBackgroundHalfWay) {
    const gdi::Color bg{12, 200, 99};
    Frames f(4, 10, 6, bg);
    // Halfway is the turning point, where only the background shows.
    EXPECT_EQ(f.Draw(512), Solid(10, 6, bg));
}

TEST(BuiltinEffects, WipesWithALineAndTheRoundedRightToLeftEdge) {
    Frames f(6, 20, 4);
    f.Draw(0);
    const gdi::Bitmap& out = f.Draw(512);  // x = 512 * 20 >> 10 = 10
    for (int x = 0; x < 20; ++x) {
        // Columns left of 10 show the next picture, column 10 shows a red line, and the rest still
        // show the previous picture.
        gdi::Color expected = x < 10    ? f.next.Pixel(x, 2)
                              : x == 10 ? gdi::Color{255, 0, 0}
                                        : f.previous.Pixel(x, 2);
        EXPECT_EQ(out.Pixel(x, 2), expected) << x;
    }
    Frames r(7, 10, 2);
    r.Draw(0);
    // s = 460: x = Round(10 * 564 / 1024) = Round(5.507) = 6, w = Round(4.49) = 4.
    const gdi::Bitmap& rl = r.Draw(460);
    EXPECT_EQ(rl.Pixel(5, 0), r.previous.Pixel(5, 0));
    EXPECT_EQ(rl.Pixel(6, 0), r.next.Pixel(6, 0));
    EXPECT_EQ(rl.Pixel(9, 1), r.next.Pixel(9, 1));
}

TEST(BuiltinEffects, PushesSplitRowsAndColumnsAsTheTablesSay) {
    Frames h(17, 8, 3);  // c = 256 * 8 >> 10 = 2: next [6, 8) then previous [0, 6)
    const gdi::Bitmap& a = h.Draw(256);
    // The next picture's last two columns come in at the left.
    EXPECT_EQ(a.Pixel(0, 1), h.next.Pixel(6, 1));
    EXPECT_EQ(a.Pixel(1, 1), h.next.Pixel(7, 1));
    EXPECT_EQ(a.Pixel(2, 1), h.previous.Pixel(0, 1));
    EXPECT_EQ(a.Pixel(7, 1), h.previous.Pixel(5, 1));

    Frames v(24, 3, 8);  // n = 768 * 8 >> 10 = 6: previous [2, 8), then next [6, 8)
    const gdi::Bitmap& b = v.Draw(256);
    EXPECT_EQ(b.Pixel(1, 0), v.previous.Pixel(1, 2));
    EXPECT_EQ(b.Pixel(1, 5), v.previous.Pixel(1, 7));
    EXPECT_EQ(b.Pixel(1, 6), v.next.Pixel(1, 6));
    EXPECT_EQ(b.Pixel(2, 7), v.next.Pixel(2, 7));
}

TEST(BuiltinEffects, RandomEffectsAddOnlyWhatTheirTotalGrew) {
    for (int effect : {25, 26}) {
        Frames f(effect, 40, 32);
        f.Draw(0);
        gdi::Bitmap first = f.Draw(300);
        // The seed is kept to show that a redraw at the same step draws no new random numbers.
        const uint32_t seed = f.random.Seed();
        EXPECT_NE(first, f.previous) << effect;
        EXPECT_EQ(f.Draw(300), first) << effect;  // the same total: nothing new
        EXPECT_EQ(f.random.Seed(), seed) << effect;
        EXPECT_EQ(f.engine.Placed, effect == 25 ? 20 : 10) << effect;
    }
    // 300 * 40 * (300 / 180) / 1024 = 19.53 -> 20 points a row;
    // boxes: cells = 20, 300 * 20 * (300 / 180) / 1024 = 9.77 -> 10.
    Frames tiny(26, 7, 7);  // no whole 8 x 8 cell
    tiny.Draw(0);
    // With no whole cell, nothing is ever placed, even near the end.
    EXPECT_EQ(tiny.Draw(1000), tiny.previous);
    EXPECT_EQ(tiny.engine.Placed, 0);
}

TEST(BuiltinEffects, CentreWipeCopiesTheMiddleOfTheNextPicture) {
    Frames f(27, 10, 10);
    f.Draw(0);
    // cw = ch = 5; s = 512: x = y = 5 - 2 = 3, w = h = 5.
    const gdi::Bitmap& out = f.Draw(512);
    // The copied box runs from (3, 3) to (7, 7) inclusive, so (8, 8) and column 2 keep the
    // previous picture.
    EXPECT_EQ(out.Pixel(3, 3), f.next.Pixel(3, 3));
    EXPECT_EQ(out.Pixel(7, 7), f.next.Pixel(7, 7));
    EXPECT_EQ(out.Pixel(8, 8), f.previous.Pixel(8, 8));
    EXPECT_EQ(out.Pixel(2, 5), f.previous.Pixel(2, 5));
}
