#pragma once
// The banner panel's pixels: the panel colour with a single border and a
// lowered inner bevel, the banner line in navy, and the white status line
// with its bold navy text and, while loading, the progress bar in its right
// 219 pixels. Toolkit-free; the SDL window uploads the result.

#include <cstdint>
#include <string>
#include <vector>

namespace qv::player {

inline constexpr int kBannerWidth = 353, kBannerHeight = 42, kPanelHeight = 41;
inline constexpr int kProgressWidth = 219;

struct BannerState {
    std::string bannerLine;
    std::string status;
    bool progressVisible = false;
    int progressPosition = 0;
    int progressMaximum = 5;
};

// Where the parts lie within the panel.
struct BannerLayout {
    static constexpr int kInset = 2;  // border and bevel
    static constexpr int kBannerLineTop = kInset, kBannerLineHeight = 17;
    static constexpr int kStatusTop = kBannerLineTop + kBannerLineHeight + 1, kStatusHeight = 16;
    static constexpr int kProgressLeft = kBannerWidth - kInset - kProgressWidth;
    static constexpr int kTextLeft = kInset + 2;
};

// ARGB pixels, kBannerWidth x kPanelHeight, row by row.
std::vector<uint32_t> PaintBanner(const BannerState& state);

// The width of the filled part of the progress bar, in pixels.
int ProgressFill(int position, int maximum);

}  // namespace qv::player
