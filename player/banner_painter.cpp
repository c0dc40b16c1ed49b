/*
 * Paints the player's banner into a flat ARGB buffer of kBannerWidth by kPanelHeight pixels. It
 * draws a framed panel with a lowered bevel, the banner line in navy and a white status strip with
 * bold text. When progressVisible is set, it also draws a green progress bar at kProgressLeft over
 * the strip. Every rectangle goes through FillRect and all text goes through the built-in font's
 * DrawText, clipped to a target narrower than the panel.
 */
#include "player/banner_painter.h"

#include <algorithm>

#include "player/banner_font.h"

namespace qv::player {

namespace {

constexpr uint32_t kPanelColour = 0xFFFFF0E1;  // red 255, green 240, blue 225
constexpr uint32_t kNavy = 0xFF000080;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kFrame = 0xFF646464;
constexpr uint32_t kShadow = 0xFFA0A0A0;
constexpr uint32_t kBarFrame = 0xFFBCBCBC;
constexpr uint32_t kBarBack = 0xFFE6E6E6;
constexpr uint32_t kBarFill = 0xFF06B025;

// No clipping: the rectangle must lie within the buffer, which the layout constants passed in
// keep.
void FillRect(std::vector<uint32_t>& pixels, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row)
        std::fill_n(pixels.begin() + row * kBannerWidth + x, w, colour);
}

}  // namespace

int ProgressFill(int position, int maximum) {
    // Nothing to show yet, and no division by zero.
    if (maximum <= 0 || position <= 0) return 0;
    // The fill stays inside the bar's one-pixel frame: half the song fills (kProgressWidth - 2) /
    // 2 pixels, rounded down, and a position past the maximum fills the whole inner width.
    return (kProgressWidth - 2) * std::min(position, maximum) / maximum;
}

std::vector<uint32_t> PaintBanner(const BannerState& state) {
    using L = BannerLayout;
    std::vector<uint32_t> pixels(static_cast<size_t>(kBannerWidth) * kPanelHeight, kPanelColour);
    // Single border, then the lowered inner bevel.
    FillRect(pixels, 0, 0, kBannerWidth, 1, kFrame);
    FillRect(pixels, 0, kPanelHeight - 1, kBannerWidth, 1, kFrame);
    FillRect(pixels, 0, 0, 1, kPanelHeight, kFrame);
    FillRect(pixels, kBannerWidth - 1, 0, 1, kPanelHeight, kFrame);
    // Shadow on the top and left edges and white on the bottom and right, one pixel inside the
    // frame, make the panel look lowered.
    FillRect(pixels, 1, 1, kBannerWidth - 2, 1, kShadow);
    FillRect(pixels, 1, 1, 1, kPanelHeight - 2, kShadow);
    FillRect(pixels, 1, kPanelHeight - 2, kBannerWidth - 2, 1, kWhite);
    FillRect(pixels, kBannerWidth - 2, 1, 1, kPanelHeight - 2, kWhite);

    // Text stays inside the bevel.
    const TextTarget target{pixels.data(), kBannerWidth - L::kInset, kPanelHeight, kBannerWidth};
    // Centred in its line: the offset is half of what the line height leaves over the 8-pixel
    // font.
    DrawText(target, L::kTextLeft, L::kBannerLineTop + (L::kBannerLineHeight - kFontHeight) / 2,
             state.bannerLine, kNavy);

    // The strip is filled before its text, so the text is drawn on white.
    FillRect(pixels, L::kInset, L::kStatusTop, kBannerWidth - 2 * L::kInset, L::kStatusHeight,
             kWhite);
    DrawText(target, L::kTextLeft, L::kStatusTop + (L::kStatusHeight - kFontHeight) / 2,
             state.status, kNavy,
             /*bold*/ true);
    // The bar is painted after the status text, so it covers any text that runs beneath it.
    if (state.progressVisible) {
        FillRect(pixels, L::kProgressLeft, L::kStatusTop, kProgressWidth, L::kStatusHeight,
                 kBarFrame);
        FillRect(pixels, L::kProgressLeft + 1, L::kStatusTop + 1, kProgressWidth - 2,
                 L::kStatusHeight - 2, kBarBack);
        FillRect(pixels, L::kProgressLeft + 1, L::kStatusTop + 1,
                 ProgressFill(state.progressPosition, state.progressMaximum), L::kStatusHeight - 2,
                 kBarFill);
    }
    return pixels;
}

}  // namespace qv::player
