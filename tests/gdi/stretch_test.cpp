// The halftone stretch: the 1-D rule per axis, mirroring, partial sources,
// clipping and the canvas as its own source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/pass_code.h"
#include "tests/gdi/mask.h"

namespace qv::gdi {
namespace {

using i64 = long long;

// The 1-D rule in exact rational arithmetic for destination sample k, with
// the source samples [c0, c1) (relative to the unclipped start) available.
std::optional<int> Resample(const std::vector<int>& line, i64 n, i64 m, i64 c0, i64 c1, i64 k) {
    // Destination sample k has its centre at (k + 0.5) n / m in source units; doubling and
    // multiplying by m keeps the test in integers. A sample is drawn only when that centre lies in
    // the available range [c0, c1). Otherwise nullopt tells the caller not to draw it. Example: n
    // = 2, m = 4, c1 = 2, k = 3 gives 14 < 16, so the sample is drawn.
    if (!(2 * m * c0 <= (2 * k + 1) * n && (2 * k + 1) * n < 2 * m * c1)) return std::nullopt;
    // The availability check has already put k inside [c0, c1), so the equal-size case reads
    // line[k] directly.
    if (m == n) return line[k];
    if (m > n) {
        const i64 den = 2 * m;
        // When enlarging, the source position is the centre minus half a pixel, scaled by den =
        // 2m. Clamping to the first and last available samples repeats the edge values. Example
        // from "enlarge 2 to 4": k = 0 gives -2, clamped to 0; k = 1 gives 2, so i = 0, r = 2 and
        // the result is 100 * 2 / 8 = 25.
        const i64 num = std::clamp((2 * k + 1) * n - m, c0 * den, (c1 - 1) * den);
        const i64 i = num / den, r = num % den;
        // Skipping line[i + 1] when r is zero matters because the clamp can leave i on the last
        // available sample, with nothing to its right.
        const i64 v = line[i] * (den - r) + (r ? line[i + 1] * r : 0);
        // This is round half up: (2v + den) / (2 den) is floor(v / den + 1/2). So "enlarge 2 to 3"
        // turns 50.5 into 51.
        return static_cast<int>((2 * v + den) / (2 * den));
    }
    // When reducing, sample k covers the source span [k n / m, (k + 1) n / m). Multiplying by m
    // gives [k n, (k + 1) n), which is then cut to the available span [c0 m, c1 m).
    const i64 lo = std::max(k * n, c0 * m), hi = std::min((k + 1) * n, c1 * m);
    i64 v = 0;
    // Each source pixel i covers [i m, (i + 1) m) and is weighted by how much of that meets [lo,
    // hi). Example "reduce 3 to 2", k = 0: pixel 0 weighs 2 and pixel 1 weighs 1, giving (2 * 30 +
    // 60) / 3 = 40.
    for (i64 i = lo / m; i * m < hi; ++i)
        v += line[i] * (std::min(hi, (i + 1) * m) - std::max(lo, i * m));
    // Dividing by the covered length hi - lo, not by n, means a sample cut at the source edge
    // still averages to full weight.
    return static_cast<int>((2 * v + (hi - lo)) / (2 * (hi - lo)));
}

// The whole stretch by the rule: horizontal pass, rounding, vertical pass.
Bitmap ReferenceStretch(const Bitmap& target, const Region* clip, int dx, int dy, int dw, int dh,
                        const Bitmap& source, int sx, int sy, int sw, int sh) {
    // Both bitmaps are copied so the reference can take one bitmap as both target and source:
    // reads come from the unchanged picture.
    const Bitmap src = source;
    Bitmap out = target;
    // A negative dw or dh means mirroring, not emptiness. Only zero destination extents or
    // non-positive source extents draw nothing.
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return out;
    const i64 mw = std::abs(dw), mh = std::abs(dh);
    // [cx0, cx1) are the source columns, relative to sx, that lie on the picture. Example: sx =
    // -2, width 5, sw = 5 gives [2, 5).
    const i64 cx0 = std::max(0, -sx), cx1 = std::min<i64>(sw, src.Width() - sx);
    const i64 cy0 = std::max(0, -sy), cy1 = std::min<i64>(sh, src.Height() - sy);
    // A source rectangle entirely off the picture leaves the target unchanged.
    if (cx1 <= cx0 || cy1 <= cy0) return out;
    // The three channels are resampled separately and written one at a time into the same output
    // pixels.
    for (int c = 0; c < 3; ++c) {
        const auto channel = [&](Color p) { return c == 0 ? p.b : c == 1 ? p.g : p.r; };
        // Horizontal pass over the available source rows.
        std::vector<std::vector<std::optional<int>>> rows(sh);
        // Only available rows are filled. The column pass reads the same row range, so the empty
        // entries are never touched.
        for (i64 v = cy0; v < cy1; ++v) {
            std::vector<int> line(sw);
            // Entries outside [cx0, cx1) stay zero. Resample's clamp and overlap bounds never read
            // them.
            for (i64 u = cx0; u < cx1; ++u) line[u] = channel(src.Pixel(sx + u, sy + v));
            // The horizontal results are already rounded to integers before the vertical pass, as
            // the rule requires.
            for (i64 k = 0; k < mw; ++k) rows[v].push_back(Resample(line, sw, mw, cx0, cx1, k));
        }
        for (i64 kx = 0; kx < mw; ++kx) {
            std::vector<int> column(sh);
            // Whether a horizontal sample is available depends only on kx, so a destination column
            // is either complete or skipped as a whole.
            bool drawn = true;
            for (i64 v = cy0; v < cy1; ++v) {
                if (!rows[v][kx]) drawn = false;
                column[v] = rows[v][kx].value_or(0);
            }
            if (!drawn) continue;
            for (i64 ky = 0; ky < mh; ++ky) {
                const auto value = Resample(column, sh, mh, cy0, cy1, ky);
                // A negative extent walks leftwards or upwards from dx or dy. Source column 0
                // lands on dx, and dw = -5 at dx = 6 covers columns 6 down to 2.
                const i64 x = dw > 0 ? dx + kx : dx - kx, y = dh > 0 ? dy + ky : dy - ky;
                // Target bounds are checked only after resampling, so clipped-off pixels do not
                // shift where the other samples fall.
                if (!value || x < 0 || y < 0 || x >= out.Width() || y >= out.Height()) continue;
                if (clip && !clip->Contains(static_cast<int>(x), static_cast<int>(y))) continue;
                // Read-modify-write keeps the channels already written by earlier passes of the
                // channel loop.
                Color p = out.Pixel(static_cast<int>(x), static_cast<int>(y));
                (c == 0 ? p.b : c == 1 ? p.g : p.r) = static_cast<std::uint8_t>(*value);
                out.SetPixel(static_cast<int>(x), static_cast<int>(y), p);
            }
        }
    }
    return out;
}

// Returns the largest absolute byte difference over Width() * 3 bytes per row. Both bitmaps must
// be the same size.
int MaxDifference(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width() * 3; ++x)
            worst = std::max(worst, std::abs(a.Row(y)[x] - b.Row(y)[x]));
    }
    return worst;
}

// values is read in row-major order, one entry per pixel, and each entry is put into all three
// channels after truncation to a byte.
Bitmap Grey(int w, int h, const std::vector<int>& values) {
    Bitmap b(w, h);
    for (int i = 0; i < w * h; ++i) {
        const auto v = static_cast<std::uint8_t>(values[static_cast<std::size_t>(i)]);
        b.SetPixel(i % w, i / w, Color{v, v, v});
    }
    return b;
}

// Only the green channel is read, which is enough for pictures built by Grey.
std::vector<int> GreyValues(const Bitmap& b) {
    std::vector<int> values;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) values.push_back(b.Pixel(x, y).g);
    }
    return values;
}

// The result depends only on the seed. Each byte is the low 8 bits of one generator output.
Bitmap Noise(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(random());
    }
    return b;
}

TEST(Stretch, EnlargingAndReducingFollowTheOneDimensionalRule) {
    struct Case {
        const char* name;
        int sw, sh;
        std::vector<int> source;
        int dw, dh;
        std::vector<int> expected;
    };
    // Worked example for the 4 x 4 case: column 1 after the horizontal pass holds 25 and 75. Its
    // second output is 0.75 * 25 + 0.25 * 75 = 37.5, which rounds to 38.
    const std::vector<Case> cases = {
        // u = -0.25, 0.25, 0.75, 1.25, clamped to [0, 1].
        {"enlarge 2 to 4", 2, 1, {0, 100}, 4, 1, {0, 25, 75, 100}},
        // The middle sample sits half way: 50.5 rounds up.
        {"enlarge 2 to 3", 2, 1, {0, 101}, 3, 1, {0, 51, 101}},
        {"reduce 4 to 2", 4, 1, {10, 21, 30, 40}, 2, 1, {16, 35}},
        // [0, 1.5) and [1.5, 3): (2a + b) / 3 and (b + 2c) / 3.
        {"reduce 3 to 2", 3, 1, {30, 60, 90}, 2, 1, {40, 80}},
        {"reduce 3 to 1 vertically", 1, 3, {10, 20, 40}, 1, 1, {23}},
        // Rows first become 0 25 75 100 and 100 75 25 0; then 3/4 + 1/4 mixes.
        {"enlarge 2 x 2 to 4 x 4",
         2,
         2,
         {0, 100, 100, 0},
         4,
         4,
         {0, 25, 75, 100, 25, 38, 63, 75, 75, 63, 38, 25, 100, 75, 25, 0}},
    };
    for (const Case& c : cases) {
        const Bitmap source = Grey(c.sw, c.sh, c.source);
        Bitmap target(c.dw, c.dh);
        Canvas canvas(target);
        canvas.SetStretchMode(StretchMode::Halftone);
        canvas.Stretch(0, 0, c.dw, c.dh, source);
        EXPECT_EQ(GreyValues(target), c.expected) << c.name;
    }
}

// Equal sizes must match the reference exactly, with no one-level tolerance. This holds for
// offset, mirrored and partial-source rectangles.
TEST(Stretch, EqualSizesCopyEvenMirroredOrFromAPartialSource) {
    const Bitmap source = test::Numbered(5, 4, 3);
    struct Case {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Case cases[] = {{1, 1, 5, 4, 0, 0, 5, 4},   {-2, 0, 5, 4, 0, 0, 5, 4},
                          {5, 3, -5, -4, 0, 0, 5, 4}, {0, 0, 5, 4, 2, 1, 5, 4},
                          {0, 0, 5, 4, -2, -1, 5, 4}, {6, 0, -4, 2, 3, 2, 4, 2}};
    for (const Case& c : cases) {
        // The target starts filled, so pixels the stretch must leave alone are compared too.
        Bitmap target = test::Numbered(7, 6, 9);
        const Bitmap expected = ReferenceStretch(target, nullptr, c.dx, c.dy, c.dw, c.dh, source,
                                                 c.sx, c.sy, c.sw, c.sh);
        Canvas canvas(target);
        canvas.Stretch(c.dx, c.dy, c.dw, c.dh, source, c.sx, c.sy, c.sw, c.sh);
        EXPECT_EQ(MaxDifference(target, expected), 0)
            << c.dx << "," << c.dy << " " << c.dw << "x" << c.dh;
    }
    // A non-mirrored equal-size stretch is exactly a block copy.
    Bitmap stretched = test::Numbered(7, 6, 9);
    Bitmap copied = stretched;
    // sx = -1 makes the first source column unavailable in both the stretch and the copy.
    Canvas(stretched).Stretch(2, 1, 5, 4, source, -1, 1, 5, 4);
    Canvas(copied).Copy(2, 1, source, -1, 1, 5, 4);
    EXPECT_EQ(stretched, copied);
}

TEST(Stretch, NegativeWidthCoversTheColumnsFromTheRightEdgeLeftwards) {
    // The unrolling band: left edge e + 1 and right edge pw - 1, so
    // dx = e + 1 and dw = (pw - 1) - (e + 1); columns pw ... e + 1 are drawn
    // and the source's first column lands on column e + 1.
    const int pw = 2, e = 5;
    const Bitmap source = Grey(5, 1, {10, 20, 30, 40, 50});
    Bitmap target(9, 1);
    Canvas canvas(target);
    // dx = 6 and dw = -5 cover columns 6 down to 2.
    canvas.Stretch(e + 1, 0, (pw - 1) - (e + 1), 1, source);
    EXPECT_EQ(GreyValues(target), (std::vector<int>{0, 0, 50, 40, 30, 20, 10, 0, 0}));

    // The same band from three source columns: still columns 2 ... 6, with
    // the first source column (clamped position) on column 6.
    Bitmap enlarged(9, 1);
    // This is 3 to 5 mirrored. Column 2 is the last output, whose position 2.2 is clamped to
    // source column 2, so it gets 30.
    Canvas(enlarged).Stretch(e + 1, 0, (pw - 1) - (e + 1), 1, source, 0, 0, 3, 1);
    const std::vector<int> values = GreyValues(enlarged);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 30);
    EXPECT_EQ(values[6], 10);
    EXPECT_EQ(values[7], 0);

    // Vertically the same way.
    const Bitmap column = Grey(1, 3, {7, 8, 9});
    Bitmap tall(1, 5);
    // dy = 3 and dh = -3 cover rows 3, 2 and 1.
    Canvas(tall).Stretch(0, 3, 1, -3, column);
    EXPECT_EQ(GreyValues(tall), (std::vector<int>{0, 9, 8, 7, 0}));
}

TEST(Stretch, NothingIsDrawnForEmptyRectangles) {
    const Bitmap source = Noise(4, 4, 1);
    const Bitmap before = test::Numbered(6, 6, 1);
    struct Case {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // The cases are: zero dw; zero dh; zero sw; negative sh; a source wholly right of the picture;
    // a source wholly left of it; a destination right of the target; and a mirrored destination
    // wholly left of it.
    const Case cases[] = {{0, 0, 0, 4, 0, 0, 4, 4}, {0, 0, 4, 0, 0, 0, 4, 4},
                          {0, 0, 4, 4, 0, 0, 0, 4}, {0, 0, 4, 4, 0, 0, 4, -1},
                          {0, 0, 4, 4, 4, 0, 4, 4}, {0, 0, 4, 4, -9, 0, 4, 4},
                          {7, 0, 4, 4, 0, 0, 4, 4}, {-1, 0, -3, 4, 0, 0, 4, 4}};
    for (const Case& c : cases) {
        Bitmap target = before;
        Canvas(target).Stretch(c.dx, c.dy, c.dw, c.dh, source, c.sx, c.sy, c.sw, c.sh);
        EXPECT_EQ(target, before) << c.dx << "," << c.dy << " " << c.dw << "x" << c.dh;
    }
}

using detail::PassCode;

// Runs the stretch checks on the processor's widest code, on the 128-bit
// shuffle code (the web module's) and on the baseline.
class StretchPaths : public ::testing::TestWithParam<PassCode> {
  protected:
    void SetUp() override { detail::LimitStretchPassCode(GetParam()); }
    // The limit goes back to Avx2 so the parameter does not carry over into later tests.
    void TearDown() override { detail::LimitStretchPassCode(PassCode::Avx2); }
};

INSTANTIATE_TEST_SUITE_P(Code, StretchPaths,
                         ::testing::Values(PassCode::Avx2, PassCode::Ssse3, PassCode::Sse2),
                         [](const auto& info) {
                             // These names become the parameter suffixes of the test names.
                             return info.param == PassCode::Avx2    ? "Widest"
                                    : info.param == PassCode::Ssse3 ? "Ssse3"
                                                                    : "Baseline";
                         });

// The codes compute the same fixed-point sums: their frames are equal byte
// for byte (the web page must match the native programs exactly).
TEST(StretchCodes, EveryCodeDrawsTheSameBytes) {
    struct Case {
        int dw, dh, sw, sh;
    };
    // Enlarging (2 taps), reducing to up to 4 taps (one load per output) and
    // to more, mirrored on either axis.
    const Case cases[] = {{301, 37, 120, 20},  {-250, 40, 200, 31}, {97, 23, 200, 40},
                          {130, -19, 300, 57}, {-61, 11, 300, 90},  {77, 29, 480, 180},
                          {240, 30, 240, 60}};
    for (const Case& c : cases) {
        // The picture is larger than the rectangle, and the source offset is 1, 1, so every source
        // sample is available.
        const Bitmap source = Noise(c.sw + 3, c.sh + 2, static_cast<unsigned>(c.sw));
        std::vector<Bitmap> by_code;
        for (const PassCode code : {PassCode::Avx2, PassCode::Ssse3, PassCode::Sse2}) {
            detail::LimitStretchPassCode(code);
            Bitmap target = test::Numbered(320, 48, 3);
            // A mirrored destination starts at 5 + |dw| - 1 and so covers the same span as the
            // unmirrored one. Example: dw = -250 gives columns 254 down to 5.
            const int dx = c.dw > 0 ? 5 : 5 - c.dw - 1, dy = c.dh > 0 ? 2 : 2 - c.dh - 1;
            Canvas(target).Stretch(dx, dy, c.dw, c.dh, source, 1, 1, c.sw, c.sh);
            by_code.push_back(std::move(target));
        }
        // Resetting the limit after each case keeps later cases and tests on the widest code.
        detail::LimitStretchPassCode(PassCode::Avx2);
        // by_code[0] is the Avx2 frame, the one the other two codes are compared against.
        EXPECT_EQ(by_code[1], by_code[0]) << "SSSE3, " << c.sw << " to " << c.dw;
        EXPECT_EQ(by_code[2], by_code[0]) << "SSE2, " << c.sw << " to " << c.dw;
    }
}

TEST_P(StretchPaths, AgreesWithTheRuleOnRandomRectangles) {
    std::mt19937 random(11);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    // The clip is the exclusive-or of an ellipse and a rectangle. It is used in every third round.
    const Region clip = Region::Combined(Region::Ellipse(-3, 0, 30, 22),
                                         Region::Rectangle(8, 4, 12, 30), CombineMode::Xor);
    for (int round = 0; round < 400; ++round) {
        const Bitmap source = Noise(pick(1, 19), pick(1, 17), static_cast<unsigned>(round));
        const int sw = pick(1, 40), sh = pick(1, 20);
        // Offsets down to -4 and widths past the picture's edge give partial sources on every
        // side.
        const int sx = pick(-4, source.Width() - 1), sy = pick(-4, source.Height() - 1);
        int dw = pick(1, 60), dh = pick(1, 30);
        if (pick(0, 1)) dw = -dw;
        if (pick(0, 1)) dh = -dh;
        const int dx = pick(-8, 30), dy = pick(-8, 26);
        const Region* region = round % 3 == 0 ? &clip : nullptr;
        Bitmap target = test::Numbered(45, 21, 77);
        const Bitmap expected =
            ReferenceStretch(target, region, dx, dy, dw, dh, source, sx, sy, sw, sh);
        Canvas canvas(target);
        canvas.SelectClipRegion(region);
        canvas.Stretch(dx, dy, dw, dh, source, sx, sy, sw, sh);
        // The first failing round stops the test and prints every parameter needed to repeat it.
        ASSERT_LE(MaxDifference(target, expected), 1)
            << "round " << round << ": (" << sx << "," << sy << "," << sw << "," << sh << ") of "
            << source.Width() << "x" << source.Height() << " into (" << dx << "," << dy << "," << dw
            << "," << dh << ")";
    }
}

TEST_P(StretchPaths, StrongReductionsAverageHundredsOfSamples) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // dx = 14 on a 16-wide target clips unmirrored results and keeps mirrored ones on the target.
    // dh = -2 at dy = 0 leaves only row 0 drawn.
    const Case cases[] = {{37, 700, 11, 3}, {700, 5, 12, -2}, {300, 300, -13, 1}, {1, 1000, 1, 1}};
    for (const Case& c : cases) {
        const Bitmap source = Noise(c.sw, c.sh, 8);
        Bitmap target = test::Numbered(16, 4, 1);
        const Bitmap expected =
            ReferenceStretch(target, nullptr, 14, 0, c.dw, c.dh, source, 0, 0, c.sw, c.sh);
        Canvas(target).Stretch(14, 0, c.dw, c.dh, source);
        EXPECT_LE(MaxDifference(target, expected), 1)
            << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
    }
}

TEST_P(StretchPaths, WideRowsAgreeWithTheRuleAtEveryRatio) {
    // Rows wide enough for the vector code, enlarged and reduced to one to
    // five taps per output, mirrored and from a partial source.
    const Bitmap source = Noise(240, 3, 4);
    // The widths run from enlarging (700) down to reductions of up to four source columns per
    // output. sx = -7 leaves the first seven source columns unavailable.
    for (const int dw : {700, 300, 239, 200, 180, 170, 140, 130, 121, 120, 100, 60}) {
        for (const int sx : {0, -7}) {
            for (const int sign : {1, -1}) {
                Bitmap target = test::Numbered(720, 3, 2);
                // Mirrored rows start at their right end, so both signs cover columns 3 to 3 + dw
                // - 1.
                const int dx = sign > 0 ? 3 : 3 + dw - 1;
                const Bitmap expected =
                    ReferenceStretch(target, nullptr, dx, 0, sign * dw, 3, source, sx, 0, 240, 3);
                Canvas(target).Stretch(dx, 0, sign * dw, 3, source, sx, 0, 240, 3);
                EXPECT_LE(MaxDifference(target, expected), 1)
                    << "240 to " << sign * dw << " from " << sx;
            }
        }
    }
}

TEST_P(StretchPaths, TheCanvasCanBeItsOwnSource) {
    struct Case {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // Squeezing, spreading and mirroring a frame's own content in place.
    const Case cases[] = {{0, 0, 10, 12, 0, 0, 20, 12}, {4, 0, 16, 12, 0, 0, 20, 12},
                          {0, 2, 20, 10, 0, 0, 20, 12}, {19, 11, -20, -12, 0, 0, 20, 12},
                          {3, 3, 30, 20, 0, 0, 20, 12}, {0, 0, 20, 8, 0, 0, 20, 12},
                          {0, 0, 13, 12, 0, 0, 20, 12}, {7, 0, 13, 12, 0, 0, 20, 12},
                          {0, 5, 20, 7, 0, 0, 20, 12},  {2, 3, 18, 9, 0, 0, 20, 6},
                          {0, 11, 20, -9, 0, 0, 20, 12}};
    for (const Case& c : cases) {
        Bitmap frame = Noise(20, 12, 5);
        const Bitmap expected =
            ReferenceStretch(frame, nullptr, c.dx, c.dy, c.dw, c.dh, frame, c.sx, c.sy, c.sw, c.sh);
        Canvas canvas(frame);
        canvas.Stretch(c.dx, c.dy, c.dw, c.dh, frame, c.sx, c.sy, c.sw, c.sh);
        EXPECT_LE(MaxDifference(frame, expected), 1)
            << c.dx << "," << c.dy << " " << c.dw << "x" << c.dh;
    }
    std::mt19937 random(21);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int round = 0; round < 500; ++round) {
        // OR-ing with 1 makes dw and dh odd, so never zero, while keeping their sign. For example,
        // -4 | 1 is -3.
        const Case c{pick(-3, 15), pick(-3, 12), pick(-20, 20) | 1, pick(-14, 14) | 1,
                     pick(-2, 10), pick(-2, 8),  pick(1, 20),       pick(1, 14)};
        Bitmap frame = Noise(20, 12, static_cast<unsigned>(round));
        const Bitmap expected =
            ReferenceStretch(frame, nullptr, c.dx, c.dy, c.dw, c.dh, frame, c.sx, c.sy, c.sw, c.sh);
        Canvas(frame).Stretch(c.dx, c.dy, c.dw, c.dh, frame, c.sx, c.sy, c.sw, c.sh);
        ASSERT_LE(MaxDifference(frame, expected), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace qv::gdi
