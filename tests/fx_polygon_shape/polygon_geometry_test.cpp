// The regions of the polygon effects against point lists worked out by hand
// for one frame size and progress.

#include <gtest/gtest.h>

#include <vector>

#include "tests/fx_polygon_shape/runner.h"
#include "transitions/poly_sweeps.h"

namespace qv::fx::test {
namespace {

using Points = std::vector<gdi::Point>;

struct FigureCase {
    int number;
    bool frame_xor;  // the frame with each figure combined by exclusive or
    std::vector<Points> figures;
};

gdi::Region Expected(const FigureCase& c, int w, int h) {
    gdi::Region r = c.frame_xor ? gdi::Region::Rectangle(0, 0, w, h) : gdi::Region();
    for (const Points& f : c.figures)
        r.Combine(r, gdi::Region::Polygon(f),
                  c.frame_xor ? gdi::CombineMode::Xor : gdi::CombineMode::Or);
    return InFrame(r, w, h);
}

// 40 x 30 at p = 25: pw = 10, ph = 8, cx = 20, cy = 15; pw div 2 = 5,
// ph div 2 = 4, (W - pw) div 2 = 15, (H - ph) div 2 = 11.
const FigureCase kFigureCases[] = {
    {133, false, {{{0, 0}, {20, 0}, {0, 16}}}},
    {134, false, {{{40, 0}, {20, 0}, {40, 16}}}},
    {135, false, {{{0, 30}, {20, 30}, {0, 14}}}},
    {136, false, {{{40, 30}, {20, 30}, {40, 14}}}},
    {137, false, {{{40, 0}, {0, 0}, {40, 8}}, {{40, 30}, {0, 30}, {0, 22}}}},
    {138, false, {{{0, 30}, {0, 0}, {10, 30}}, {{40, 30}, {40, 0}, {30, 0}}}},
    {141,
     false,
     {{{20, 15}, {0, 0}, {10, 0}},
      {{20, 15}, {0, 30}, {0, 22}},
      {{20, 15}, {40, 30}, {30, 30}},
      {{20, 15}, {40, 0}, {40, 8}}}},
    {142,
     false,
     {{{20, 15}, {0, 0}, {0, 8}},
      {{20, 15}, {0, 30}, {10, 30}},
      {{20, 15}, {40, 30}, {40, 22}},
      {{20, 15}, {40, 0}, {30, 0}}}},
    {171, false, {{{0, 7}, {20, 15}, {0, 23}}}},
    {172, false, {{{40, 7}, {20, 15}, {40, 23}}}},
    {173, false, {{{10, 0}, {20, 16}, {30, 0}}}},
    {174, false, {{{10, 30}, {20, 14}, {30, 30}}}},
    {175, false, {{{0, 7}, {10, 15}, {0, 23}}, {{40, 7}, {30, 15}, {40, 23}}}},
    {176, false, {{{10, 0}, {20, 16}, {30, 0}}, {{10, 30}, {20, 14}, {30, 30}}}},
    {177,
     true,
     {{{0, 4}, {15, 15}, {0, 26}},
      {{40, 4}, {25, 15}, {40, 26}},
      {{5, 0}, {20, 11}, {35, 0}},
      {{5, 30}, {20, 19}, {35, 30}}}},
    {178,
     false,
     {{{0, 11}, {5, 15}, {0, 19}},
      {{40, 11}, {35, 15}, {40, 19}},
      {{15, 0}, {20, 4}, {25, 0}},
      {{15, 30}, {20, 26}, {25, 30}}}},
    {181, false, {{{10, 15}, {20, 7}, {30, 15}, {20, 23}}}},
    {182, true, {{{-10, 15}, {20, -7}, {50, 15}, {20, 37}}}},
};

TEST(PolygonFigures, RegionsMatchTheirCornerTables) {
    for (const FigureCase& c : kFigureCases) {
        Frame f(40, 30);
        f.Draw(c.number, 25);
        const gdi::Region expected = Expected(c, 40, 30);
        EXPECT_FALSE(expected.IsEmpty()) << c.number;
        EXPECT_TRUE(f.Revealed() == expected) << "effect " << c.number << "\nexpected\n"
                                              << Picture(expected, 40, 30) << "got\n"
                                              << Picture(f.Revealed(), 40, 30);
    }
}

// 40 x 20: at p = 25, pw = 10, ph = 5, e = 5, f = 2, a quarter turn.
TEST(Rotations, QuarterTurnAboutTheCentreAndAboutTheTravellingPoint) {
    struct Case {
        int number;
        gdi::Rect expected;  // empty: nothing revealed
    };
    const Case cases[] = {
        // The rectangle (15, 8)-(25, 12) turned about (20, 10) stands upright.
        {143, {18, 5, 22, 15}},
        {144, {18, 5, 22, 15}},
        // About (pw, ph) = (10, 5): clockwise it swings down into the frame,
        // counter-clockwise up and out of it.
        {169, {3, 10, 7, 20}},
        {170, {}},
    };
    for (const Case& c : cases) {
        Frame f(40, 20);
        f.Draw(c.number, 25);
        EXPECT_TRUE(f.Revealed() == gdi::Region::Rectangle(c.expected))
            << "effect " << c.number << "\n"
            << Picture(f.Revealed(), 40, 20);
    }
}

TEST(Rotations, HalfTurnOfTheStarIsTheUnturnedStar) {
    // 40 x 20 at p = 50: pw = 20, ph = 10, e = 10, f = 5; the star points
    // reach 2pw and 2ph from the centre (20, 10).
    const gdi::Region star = InFrame(
        gdi::Region::Polygon(
            Points{{-20, 10}, {10, 5}, {20, -10}, {30, 5}, {60, 10}, {30, 15}, {20, 30}, {10, 15}}),
        40, 20);
    for (int number : {145, 146}) {
        Frame f(40, 20);
        f.Draw(number, 50);
        EXPECT_TRUE(f.Revealed() == star) << number << "\n" << Picture(f.Revealed(), 40, 20);
    }
}

TEST(Sweeps, SectorStartsAtTwelveAndTurnsTheRightWay) {
    // 100 x 100: centre (50, 50), radius ceil(sqrt(5000)) = 71.
    const Points at3 = SweepPolygon(100, 100, 3, 1);
    ASSERT_EQ(at3.size(), 4u);
    EXPECT_EQ(at3[0], (gdi::Point{50, 50}));
    EXPECT_EQ(at3[1], (gdi::Point{50, -21}));
    EXPECT_EQ(at3[2], (gdi::Point{54, -21}));  // 71 sin 3.6 = 4.46, 71 cos 3.6 = 70.86
    EXPECT_EQ(at3[3], (gdi::Point{59, -20}));  // 71 sin 7.2 = 8.90, 71 cos 7.2 = 70.44
    EXPECT_EQ(SweepPolygon(100, 100, 3, -1)[3], (gdi::Point{41, -20}));

    // At 25 % the clockwise sector covers the upper right, not the upper left.
    Frame f(100, 100);
    f.Draw(139, 26);
    EXPECT_TRUE(f.Revealed().Contains(90, 10));
    EXPECT_FALSE(f.Revealed().Contains(10, 10));
    f.DrawFresh(140, 26);
    EXPECT_TRUE(f.Revealed().Contains(10, 10));
    EXPECT_FALSE(f.Revealed().Contains(90, 10));
}

TEST(Sweeps, EmptyAtZeroAndOnePercentAlmostFullAtHundred) {
    for (int number : {139, 140}) {
        Frame f(60, 40);
        for (int p : {0, 1}) {
            f.DrawFresh(number, p);
            EXPECT_TRUE(f.Revealed().IsEmpty()) << number << " at " << p;
        }
        // At 100 % the last 3.6 degrees before twelve o'clock are still open:
        // just beside the top of the vertical through the centre.
        f.DrawFresh(number, 100);
        const int open_x = number == 139 ? 29 : 30, closed_x = number == 139 ? 30 : 29;
        EXPECT_FALSE(f.Revealed().Contains(open_x, 0)) << number;
        EXPECT_TRUE(f.Revealed().Contains(closed_x, 0)) << number;
        EXPECT_TRUE(f.Revealed().Contains(30, 39)) << number;
    }
}

TEST(Zigzag, BandFromTheHorizonHasTwelveTeethEachSide) {
    // 100 x 50 at p = 50: pw = 50, ph = 25; step 10, n = 5, cy = 25,
    // b = MulDiv(5, 50, 100) + 25 div 2 = 3 + 12 = 15.
    Points band;
    for (int k = 0; k < 12; ++k) band.push_back({10 * k, k % 2 == 0 ? 15 : 5});
    for (int k = 11; k >= 0; --k) band.push_back({10 * k, k % 2 == 0 ? 45 : 35});
    const gdi::Region expected = InFrame(gdi::Region::Polygon(band), 100, 50);
    Frame f(100, 50);
    f.Draw(179, 50);
    EXPECT_TRUE(f.Revealed() == expected) << Picture(f.Revealed(), 100, 50);

    // The same band across: 50 x 100 along the vertical centre line.
    Points across;
    for (const gdi::Point& p : band) across.push_back({p.y, p.x});
    Frame g(50, 100);
    g.Draw(180, 50);
    EXPECT_TRUE(g.Revealed() == InFrame(gdi::Region::Polygon(across), 50, 100));
}

TEST(Zigzag, ToVariantsKeepThePreviousPictureOnlyInsideTheShrinkingBand) {
    for (auto [to, from] : {std::pair{190, 179}, std::pair{191, 180}}) {
        Frame f(100, 60);
        f.frame.Fill(gdi::Color{1, 2, 3});  // whatever an earlier tick left
        f.Draw(to, 100);
        EXPECT_TRUE(f.frame == f.next) << to << ": only the next picture at 100 %";

        // At p the previous picture is the band of the growing effect at 100 - p.
        for (int p : {30, 75}) {
            f.DrawFresh(from, 100 - p);
            const gdi::Region band = f.Revealed();
            f.frame.Fill(gdi::Color{1, 2, 3});
            f.Draw(to, p);
            const gdi::Region everywhere = gdi::Region::Rectangle(0, 0, 100, 60);
            EXPECT_TRUE(f.Revealed() ==
                        gdi::Region::Combined(everywhere, band, gdi::CombineMode::Diff))
                << to;
            EXPECT_TRUE(f.OnlyPreviousOrNext()) << to;
        }
    }
}

}  // namespace
}  // namespace qv::fx::test
