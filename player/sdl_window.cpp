#include "player/sdl_window.h"

#include <algorithm>
#include <stdexcept>

#include "player/slideshow_unit.h"

namespace qv::player {

namespace {

[[noreturn]] void SdlFail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

SdlWindow::SdlWindow() {
    banner_.bannerLine = kBannerText;
    window_.reset(SDL_CreateWindow(kWindowCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kBannerWidth, kBannerHeight,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
    if (!window_) SdlFail("Cannot create the player window");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) SdlFail("Cannot draw in the player window");
    bannerTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kBannerWidth,
                                           kPanelHeight));
    if (!bannerTexture_) SdlFail("Cannot draw the banner");
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Show() {
    SDL_ShowWindow(window_.get());
    SDL_GetWindowPosition(window_.get(), &saved_.x, &saved_.y);
    Repaint();
}

void SdlWindow::SetStatusText(const std::string& text) {
    banner_.status = text;
    bannerDirty_ = true;
}

void SdlWindow::SetProgressVisible(bool visible) {
    banner_.progressVisible = visible;
    bannerDirty_ = true;
}

void SdlWindow::SetProgress(int position, int maximum) {
    banner_.progressPosition = position;
    banner_.progressMaximum = maximum;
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
    // The window manager confirms the new size later; a size change in the
    // middle of the first transition would cut it short, so take the size
    // the window is about to have, the whole display, right away.
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_.get()), 0), &display) ==
            0 &&
        display.w > 0 && display.h > 0) {
        if (onViewResize) onViewResize(display.w, display.h);
    } else {
        ReportViewSize();
    }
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
    const std::vector<uint32_t> pixels = PaintBanner(banner_);
    SDL_UpdateTexture(bannerTexture_.get(), nullptr, pixels.data(), kBannerWidth * 4);
    bannerDirty_ = false;
}

void SdlWindow::Present(const gdi::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) {
        Compose();
        return;
    }
    if (!viewTexture_ || viewTextureWidth_ != bitmap.Width() ||
        viewTextureHeight_ != bitmap.Height()) {
        viewTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_BGR24,
                                             SDL_TEXTUREACCESS_STREAMING, bitmap.Width(),
                                             bitmap.Height()));
        if (!viewTexture_) SdlFail("Cannot show the slide");
        viewTextureWidth_ = bitmap.Width();
        viewTextureHeight_ = bitmap.Height();
    }
    SDL_UpdateTexture(viewTexture_.get(), nullptr, bitmap.Data(), bitmap.Stride());
    Compose();
}

void SdlWindow::Repaint() {
    Compose();
}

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
