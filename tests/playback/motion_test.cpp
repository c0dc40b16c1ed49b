#include "playback/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/gdi/subpixel_sampler.h"
#include "platform/imaging/picture.h"

using namespace qv;
using namespace qv::playback;

namespace {

// A detailed, smooth picture: a few waves of different lengths and
// directions, so the gradient is rich everywhere and nothing aliases.
imaging::Picture Texture(int w, int h) {
    imaging::Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < w; ++x) {
            const double v = 128 + 35 * std::sin(x * 0.21 + y * 0.05) +
                             30 * std::sin(y * 0.17 - x * 0.07 + 1) +
                             25 * std::sin((x + y) * 0.11 + 2) + 15 * std::sin(x * 0.05 - y * 0.31);
            const auto g = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
        }
    }
    return p;
}

gdi::Bitmap Render(const imaging::Picture& p, const gdi::SourceRect& r, int w, int h) {
    gdi::Bitmap out(w, h);
    gdi::SampleRect({p.Data(), p.Width(), p.Height(), p.Stride()}, r, {0, 0, 0}, out);
    return out;
}

// Rows [y0, y0 + rows) of the w x h frame that shows `r`: the sampler maps
// every output row alike, so the band is those rows of the whole frame
// (which keeps the tests quick under the sanitizers).
constexpr int kBandTop = 240, kBandRows = 240;
gdi::Bitmap RenderBand(const imaging::Picture& p, const gdi::SourceRect& r, int w, int h) {
    const double rowHeight = r.h / h;
    return Render(p, {r.x, r.y + kBandTop * rowHeight, r.w, kBandRows * rowHeight}, w, kBandRows);
}

double Grey(const gdi::Bitmap& b, int x, int y) { return b.Row(y)[3 * x + 1]; }

// Displacement of b against a by one least-squares step on the gradient
// (valid for displacements well below the texture's wave lengths): the
// component along the flow field the caller gives, in pixels or per unit of
// the field.
template <typename Field>
double Flow(const gdi::Bitmap& a, const gdi::Bitmap& b, Field field) {
    double num = 0, den = 0;
    const int m = 8;
    for (int y = m; y < a.Height() - m; y += 2)
        for (int x = m; x < a.Width() - m; x += 2) {
            const double ix = (Grey(a, x + 1, y) - Grey(a, x - 1, y)) / 2;
            const double iy = (Grey(a, x, y + 1) - Grey(a, x, y - 1)) / 2;
            const double g = field(x + 0.5, y + 0.5, ix, iy);
            num += g * (Grey(b, x, y) - Grey(a, x, y));
            den += g * g;
        }
    return -num / den;
}

double StdDev(const std::vector<double>& v) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    double s = 0;
    for (double d : v) s += (d - mean) * (d - mean);
    return std::sqrt(s / v.size());
}

}  // namespace

TEST(PictureMotion, FramesGrowToTheOutputAspectAndStayInside) {
    struct Case {
        FrameRect frame;
        int pw, ph, ow, oh;
        gdi::SourceRect want;
    } cases[] = {
        // Same aspect: the frame as it is.
        {{0.25, 0.25, 0.5, 0.5}, 1600, 900, 1280, 720, {400, 225, 800, 450}},
        // A square frame on a wide output grows in width about its centre ...
        {{0.4, 0.4, 0.2, 0.2}, 1000, 1000, 200, 100, {300, 400, 400, 200}},
        // ... and is shifted back inside at the picture's edge.
        {{0, 0, 0.2, 0.2}, 1000, 1000, 200, 100, {0, 0, 400, 200}},
        {{0.8, 0.8, 0.2, 0.2}, 1000, 1000, 200, 100, {600, 800, 400, 200}},
        // A whole portrait on a wide output: too narrow, centred, background both sides.
        {{0, 0, 1, 1}, 500, 1000, 200, 100, {-750, 0, 2000, 1000}},
        // A wide frame on a tall output grows in height.
        {{0, 0.5, 1, 0.1}, 1000, 1000, 100, 100, {0, 0, 1000, 1000}},
    };
    for (const Case& c : cases) {
        const gdi::SourceRect r = FrameOnOutput(c.frame, c.pw, c.ph, c.ow, c.oh);
        EXPECT_NEAR(r.x, c.want.x, 1e-9);
        EXPECT_NEAR(r.y, c.want.y, 1e-9);
        EXPECT_NEAR(r.w, c.want.w, 1e-9);
        EXPECT_NEAR(r.h, c.want.h, 1e-9);
    }
}

TEST(PictureMotion, CentreMovesLinearlyInEasedTimeAndSizeGeometrically) {
    const Motion m{{0, 0, 1, 1}, {0.5, 0.5, 0.25, 0.25}};
    const gdi::SourceRect a = MotionAt(m, Ease::kLinear, 1600, 900, 1600, 900, 0);
    const gdi::SourceRect mid = MotionAt(m, Ease::kLinear, 1600, 900, 1600, 900, 0.5);
    const gdi::SourceRect b = MotionAt(m, Ease::kLinear, 1600, 900, 1600, 900, 1);
    EXPECT_NEAR(a.w, 1600, 1e-9);
    EXPECT_NEAR(b.w, 400, 1e-9);
    EXPECT_NEAR(mid.w, 800, 1e-9);  // the geometric mean
    EXPECT_NEAR(mid.x + mid.w / 2, (800 + 1000) / 2.0, 1e-9);
    // Smooth easing starts and stops slowly, and passes the middle at half time.
    EXPECT_NEAR(EasedTime(Ease::kSmooth, 0.5), 0.5, 1e-12);
    EXPECT_LT(EasedTime(Ease::kSmooth, 0.05), 0.01);
    EXPECT_GT(EasedTime(Ease::kSmooth, 0.95), 0.99);
}

TEST(PictureMotion, AutomaticMotionIsGentleSeededAndFollowsTheLongSide) {
    // Panorama: a pan along x at full height; portrait: along y at full width.
    const Motion pano = AutomaticMotion(7, 0, 4000, 1000, 1920, 1080);
    EXPECT_EQ(pano.start.h, 1);
    EXPECT_NE(pano.start.x, pano.end.x);
    EXPECT_EQ(pano.start.y, pano.end.y);
    const Motion portrait = AutomaticMotion(7, 0, 1000, 3000, 1920, 1080);
    EXPECT_EQ(portrait.start.w, 1);
    EXPECT_NE(portrait.start.y, portrait.end.y);
    int zoomIns = 0;
    for (int i = 0; i < 40; ++i) {
        const Motion z = AutomaticMotion(3, i, 1600, 900, 1920, 1080);
        EXPECT_EQ(z, AutomaticMotion(3, i, 1600, 900, 1920, 1080));
        const double ratio = z.start.w / z.end.w;
        EXPECT_NEAR(std::max(ratio, 1 / ratio), 1.15, 1e-9);
        for (const FrameRect& f : {z.start, z.end}) {
            EXPECT_GE(f.x, 0);
            EXPECT_LE(f.x + f.w, 1 + 1e-12);
        }
        zoomIns += ratio > 1;
    }
    EXPECT_GT(zoomIns, 5);
    EXPECT_LT(zoomIns, 35);
    EXPECT_NE(AutomaticMotion(3, 0, 1600, 900, 1920, 1080), AutomaticMotion(4, 0, 1600, 900, 1920, 1080));

    SlideSettingsList slides;
    EXPECT_FALSE(MotionOfSlide(slides, 0, 1600, 900, 1920, 1080));
    slides.autoMotionSeed = 3;
    EXPECT_EQ(MotionOfSlide(slides, 2, 1600, 900, 1920, 1080)->motion,
              AutomaticMotion(3, 2, 1600, 900, 1920, 1080));
    slides.Set(2, ParseSlideSettings("motion=0,0,1,1>0,0,0.5,0.5 ease=smooth"));
    EXPECT_EQ(MotionOfSlide(slides, 2, 1600, 900, 1920, 1080)->ease, Ease::kSmooth);
    EXPECT_EQ(MotionOfSlide(slides, 2, 1600, 900, 1920, 1080)->motion.end.w, 0.5);
}

// 40 output pixels over 4 s at 30 frames per second, 1280 x 720, from a
// larger picture (so the sampler shrinks as it moves): every frame moves
// by the same third of a pixel.
TEST(PictureMotion, ASlowPanMovesEveryFrameByTheSameFraction) {
    const imaging::Picture picture = Texture(1700, 1000);
    const double scale = 1.25;  // source pixels per output pixel
    const Motion m{{0, 0, 1280 * scale / 1700, 720 * scale / 1000},
                   {40 * scale / 1700, 0, 1280 * scale / 1700, 720 * scale / 1000}};
    const int frames = 120;
    std::vector<double> steps;
    gdi::Bitmap previous;
    for (int k = 0; k <= frames; ++k) {
        gdi::Bitmap frame = RenderBand(
            picture, MotionAt(m, Ease::kLinear, 1700, 1000, 1280, 720, double(k) / frames), 1280, 720);
        if (k > 0)
            steps.push_back(Flow(previous, frame, [](double, double, double ix, double) { return ix; }));
        previous = std::move(frame);
    }
    const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / steps.size();
    EXPECT_NEAR(mean, -40.0 / frames, 0.01);  // the content moves left
    EXPECT_LE(StdDev(steps), 0.05);
}

// A zoom from 100 to 115 % about the centre over the same time: the scale
// ratio from one frame to the next is constant.
TEST(PictureMotion, ASlowZoomHasAConstantRatioFromFrameToFrame) {
    const imaging::Picture picture = Texture(1600, 900);
    const double side = 1 / 1.15;
    const Motion m{{0, 0, 1, 1}, {(1 - side) / 2, (1 - side) / 2, side, side}};
    const int frames = 120, w = 1280, h = 720;
    std::vector<double> ratios;
    gdi::Bitmap previous;
    for (int k = 0; k <= frames; ++k) {
        gdi::Bitmap frame =
            RenderBand(picture, MotionAt(m, Ease::kLinear, 1600, 900, w, h, double(k) / frames), w, h);
        if (k > 0)
            ratios.push_back(1 + Flow(previous, frame, [&](double x, double y, double ix, double iy) {
                                 return (x - w / 2.0) * ix + (y + kBandTop - h / 2.0) * iy;
                             }));
        previous = std::move(frame);
    }
    const double expected = std::pow(1.15, 1.0 / frames);
    for (double r : ratios) EXPECT_NEAR(r, expected, 0.0005);
}

TEST(PictureMotion, TheSamplerKeepsFlatColourAndFillsWhatLiesOutsideWithTheBackground) {
    imaging::Picture flat(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            uint8_t* px = flat.Row(y) + 3 * x;
            px[0] = 10, px[1] = 20, px[2] = 30;
        }
    const gdi::Color bg{200, 100, 0};
    struct Case {
        gdi::SourceRect rect;
        bool allPicture;
    } cases[] = {
        {{0, 0, 50, 40}, true},         // as it is
        {{3.3, 2.7, 11.1, 9.2}, true},  // grown, at a fraction
        {{0, 0, 50, 40}, true},
        {{-50, 0, 150, 40}, false},  // too narrow: background on both sides
        {{1e300, 0, 1, 1}, false},   // nonsense: background only
        {{0, 0, std::nan(""), 1}, false},
    };
    for (const Case& c : cases) {
        gdi::Bitmap out(32, 20);
        gdi::SampleRect({flat.Data(), 50, 40, flat.Stride()}, c.rect, bg, out);
        const gdi::Color centre = out.Pixel(16, 10), left = out.Pixel(0, 10);
        if (c.allPicture) {
            EXPECT_EQ(centre, (gdi::Color{30, 20, 10}));
            EXPECT_EQ(left, (gdi::Color{30, 20, 10}));
        } else {
            EXPECT_EQ(left, bg);
            EXPECT_EQ(out.Pixel(31, 10), bg);
        }
    }
}
