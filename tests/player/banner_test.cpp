// The banner's pixels: its texts fit, its colours, the progress bar.

#include "player/banner_painter.h"

#include <gtest/gtest.h>

#include "player/banner_font.h"
#include "player/slideshow_unit.h"

using namespace qv::player;
using L = BannerLayout;

namespace {

// Pixels are stored row by row, kBannerWidth to a row.
uint32_t At(const std::vector<uint32_t>& p, int x, int y) {
    return p[y * kBannerWidth + x];
}

// Counts navy pixels in rows [top, top + height) and columns [0, right).
int NavyPixels(const std::vector<uint32_t>& p, int top, int height, int right) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < right; ++x) n += At(p, x, y) == 0xFF000080;
    return n;
}

}  // namespace

TEST(Banner, TextsFitAndShowInNavy) {
    // The whole banner line, blanks included, fits inside the bevel.
    EXPECT_LE(L::kTextLeft + TextWidth(kBannerText), kBannerWidth - L::kInset);
    // The bold status text must end before the progress bar begins.
    EXPECT_LE(L::kTextLeft + TextWidth("Loading Preferences...", true), L::kProgressLeft);

    BannerState state;
    state.bannerLine = kBannerText;
    const auto quiet = PaintBanner(state);
    EXPECT_EQ(At(quiet, 200, L::kBannerLineTop + 1), 0xFFFFF0E1u);  // the panel colour
    EXPECT_EQ(At(quiet, 200, L::kStatusTop + 1), 0xFFFFFFFFu);      // the white status line
    EXPECT_GT(NavyPixels(quiet, L::kBannerLineTop, L::kBannerLineHeight, kBannerWidth), 200);
    EXPECT_EQ(NavyPixels(quiet, L::kStatusTop, L::kStatusHeight, kBannerWidth), 0);
    // Nothing is drawn on the border.
    for (int x = 0; x < kBannerWidth; ++x) EXPECT_EQ(At(quiet, x, 0), 0xFF646464u);

    state.status = "Loading Songs...";
    const auto bold = PaintBanner(state);
    const int boldPixels = NavyPixels(bold, L::kStatusTop, L::kStatusHeight, kBannerWidth);
    state.bannerLine = "Loading Songs...";
    const int plainPixels =
        NavyPixels(PaintBanner(state), L::kBannerLineTop, L::kBannerLineHeight, kBannerWidth);
    // Bold text has the same width as plain text, so bold must show over 5/4 as many navy pixels.
    EXPECT_GT(boldPixels, plainPixels * 5 / 4);  // bold, in the same width
    EXPECT_EQ(TextWidth("Loading Songs...", true), TextWidth("Loading Songs..."));
}

TEST(Banner, ProgressBarOnlyWhileLoadingFilledByPosition) {
    BannerState state;
    const int y = L::kStatusTop + L::kStatusHeight / 2;
    // While not loading, the progress area is plain white.
    EXPECT_EQ(At(PaintBanner(state), L::kProgressLeft + 1, y), 0xFFFFFFFFu);
    state.progressVisible = true;
    for (int position = 0; position <= 5; ++position) {
        state.progressPosition = position;
        const auto pixels = PaintBanner(state);
        int filled = 0;
        for (int x = L::kProgressLeft; x < L::kProgressLeft + kProgressWidth; ++x)
            filled += At(pixels, x, y) == 0xFF06B025u;
        // Integer division: the fill grows with position, and position 5 fills the whole width
        // less 2 pixels.
        EXPECT_EQ(filled, (kProgressWidth - 2) * position / 5) << position;
    }
    // A position beyond the maximum (9 of 5) fills the full inner width, and a maximum of 0 gives
    // an empty bar.
    EXPECT_EQ(ProgressFill(9, 5), kProgressWidth - 2);
    EXPECT_EQ(ProgressFill(1, 0), 0);
}
