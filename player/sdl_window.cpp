#include "player/sdl_window.h"

#include <algorithm>
#include <stdexcept>

#include "player/banner_font.h"
#include "player/slideshow_unit.h"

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

// Layout inside the panel: a 1-pixel border, a 1-pixel lowered bevel, the
// banner line (17 pixels) and the status line (16 pixels, white) whose
// right 219 pixels hold the progress bar.
constexpr int kInset = 2;
constexpr int kBannerLineTop = kInset, kBannerLineHeight = 17;
constexpr int kStatusTop = kBannerLineTop + kBannerLineHeight + 1, kStatusHeight = 16;
constexpr int kProgressWidth = 219;

[[noreturn]] void SdlFail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

void FillRect(std::vector<uint32_t>& pixels, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) pixels[row * kBannerWidth + column] = colour;
}

}  // namespace

SdlWindow::SdlWindow() : banner_(static_cast<size_t>(kBannerWidth) * kPanelHeight) {
    window_.reset(SDL_CreateWindow(kWindowCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBannerWidth,
                                   kBannerHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
    if (!window_) SdlFail("Cannot create the player window");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) SdlFail("Cannot draw in the player window");
    bannerTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kBannerWidth, kPanelHeight));
    if (!bannerTexture_) SdlFail("Cannot draw the banner");
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Show() {
    SDL_ShowWindow(window_.get());
    SDL_GetWindowPosition(window_.get(), &saved_.x, &saved_.y);
    Repaint();
}

void SdlWindow::SetStatusText(const std::string& text) {
    status_ = text;
    bannerDirty_ = true;
}

void SdlWindow::SetProgressVisible(bool visible) {
    progressVisible_ = visible;
    bannerDirty_ = true;
}

void SdlWindow::SetProgress(int position, int maximum) {
    progressPosition_ = position;
    progressMaximum_ = maximum;
    bannerDirty_ = true;
}

void SdlWindow::ReportViewSize() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    if (panelVisible_) height = std::max(height - kPanelHeight, 0);
    if (onViewResize) onViewResize(width, height);
}

void SdlWindow::EnterRunState() {
    SDL_GetWindowPosition(window_.get(), &saved_.x, &saved_.y);
    SDL_GetWindowSize(window_.get(), &saved_.w, &saved_.h);
    panelVisible_ = false;
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RaiseWindow(window_.get());
    ReportViewSize();
}

void SdlWindow::LeaveRunState() {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_SetWindowSize(window_.get(), saved_.w, saved_.h);
    SDL_SetWindowPosition(window_.get(), saved_.x, saved_.y);
    panelVisible_ = true;
    SDL_ShowCursor(SDL_ENABLE);
    ReportViewSize();
    Repaint();
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ReportViewSize();
            Repaint();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Repaint();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Close();
            break;
        default:
            break;
    }
}

void SdlWindow::DrawBanner() {
    FillRect(banner_, 0, 0, kBannerWidth, kPanelHeight, kPanelColour);
    // Single border, then the lowered inner bevel.
    FillRect(banner_, 0, 0, kBannerWidth, 1, kFrame);
    FillRect(banner_, 0, kPanelHeight - 1, kBannerWidth, 1, kFrame);
    FillRect(banner_, 0, 0, 1, kPanelHeight, kFrame);
    FillRect(banner_, kBannerWidth - 1, 0, 1, kPanelHeight, kFrame);
    FillRect(banner_, 1, 1, kBannerWidth - 2, 1, kShadow);
    FillRect(banner_, 1, 1, 1, kPanelHeight - 2, kShadow);
    FillRect(banner_, 1, kPanelHeight - 2, kBannerWidth - 2, 1, kWhite);
    FillRect(banner_, kBannerWidth - 2, 1, 1, kPanelHeight - 2, kWhite);

    const TextTarget target{banner_.data(), kBannerWidth - kInset, kPanelHeight, kBannerWidth};
    const int textLeft = kInset + 2;
    DrawText(target, textLeft, kBannerLineTop + (kBannerLineHeight - kFontHeight) / 2, kBannerText, kNavy);

    const int innerWidth = kBannerWidth - 2 * kInset;
    FillRect(banner_, kInset, kStatusTop, innerWidth, kStatusHeight, kWhite);
    DrawText(target, textLeft, kStatusTop + (kStatusHeight - kFontHeight) / 2, status_, kNavy, /*bold*/ true);
    if (progressVisible_) {
        const int x = kBannerWidth - kInset - kProgressWidth;
        FillRect(banner_, x, kStatusTop, kProgressWidth, kStatusHeight, kBarFrame);
        FillRect(banner_, x + 1, kStatusTop + 1, kProgressWidth - 2, kStatusHeight - 2, kBarBack);
        if (progressMaximum_ > 0 && progressPosition_ > 0) {
            const int position = std::min(progressPosition_, progressMaximum_);
            const int fill = (kProgressWidth - 2) * position / progressMaximum_;
            FillRect(banner_, x + 1, kStatusTop + 1, fill, kStatusHeight - 2, kBarFill);
        }
    }
    SDL_UpdateTexture(bannerTexture_.get(), nullptr, banner_.data(), kBannerWidth * 4);
    bannerDirty_ = false;
}

void SdlWindow::Present(const gdi::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) {
        Compose();
        return;
    }
    if (!viewTexture_ || viewTextureWidth_ != bitmap.Width() || viewTextureHeight_ != bitmap.Height()) {
        viewTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                             bitmap.Width(), bitmap.Height()));
        if (!viewTexture_) SdlFail("Cannot show the slide");
        viewTextureWidth_ = bitmap.Width();
        viewTextureHeight_ = bitmap.Height();
    }
    SDL_UpdateTexture(viewTexture_.get(), nullptr, bitmap.Data(), bitmap.Stride());
    Compose();
}

void SdlWindow::Repaint() { Compose(); }

void SdlWindow::Compose() {
    SDL_Renderer* r = renderer_.get();
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    const int top = panelVisible_ ? kPanelHeight : 0;
    if (viewTexture_) {
        const SDL_Rect place{0, top, viewTextureWidth_, viewTextureHeight_};
        SDL_RenderCopy(r, viewTexture_.get(), nullptr, &place);
    }
    if (panelVisible_) {
        if (bannerDirty_) DrawBanner();
        const SDL_Rect place{0, 0, kBannerWidth, kPanelHeight};
        SDL_RenderCopy(r, bannerTexture_.get(), nullptr, &place);
    }
    SDL_RenderPresent(r);
}

}  // namespace qv::player
