#include "player/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "player/slideshow_unit.h"

namespace qv::player {

namespace {

[[noreturn]] void SdlFail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// The GL_RENDERER string of a GL-based renderer (its context is current
// right after it was made), or "" for any other renderer.
std::string GlRendererName(const char* rendererName) {
    if (std::strncmp(rendererName, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// The 32-bit format the renderer takes for streaming textures without a
// conversion of its own: XRGB or ARGB, whichever it lists first.
uint32_t NativeTextureFormat(const SDL_RendererInfo& info) {
    for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
        const uint32_t f = info.texture_formats[i];
        if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) return f;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// A surface whose pixels read as 0xAARRGGBB words (CopyToXrgb's layout).
bool IsXrgbSurface(const SDL_Surface* surface) {
    return surface && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                       surface->format->format == SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SdlWindow::SdlWindow() {
    banner_.bannerLine = kBannerText;
    window_.reset(SDL_CreateWindow(kWindowCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kBannerWidth, kBannerHeight,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
    if (!window_) SdlFail("Cannot create the player window");
    // Under the dummy video driver (tests, benchmarks, no screen) nothing is
    // seen and SDL ends on its software renderer anyway: ask for it at once
    // instead of probing Direct3D or OpenGL first, which under Wine loads
    // its whole 3D layer (70 ms). The environment's SDL_RENDER_DRIVER wins.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "dummy") == 0)
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // Frames are paced by the display: vsync where the renderer offers it,
    // the host's frame timer otherwise.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    RendererFacts facts;
    if (const char* forced = std::getenv("QUORVANE_PRESENT")) facts.forced = forced;
    if (renderer_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_.get(), &info);
        facts.created = true;
        facts.name = info.name ? info.name : "";
        facts.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        facts.glRenderer = GlRendererName(facts.name.c_str());
        viewTextureFormat_ = NativeTextureFormat(info);
    }
    path_ = ChoosePresentPath(facts);
    if (path_ == PresentPath::kWindowSurface) {
        renderer_.reset();
        // The window system's own buffer, not a GL texture standing in for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window_.get())) SdlFail("Cannot draw in the player window");
        return;
    }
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

bool SdlWindow::DisplayBounds(SDL_Rect& bounds) const {
    bounds = SDL_Rect{};
    return SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_.get()), 0), &bounds) ==
               0 &&
           bounds.w > 0 && bounds.h > 0;
}

bool SdlWindow::RunViewSize(int& width, int& height) const {
    SDL_Rect display{};
    if (!DisplayBounds(display)) return false;
    width = display.w;
    height = display.h;
    return true;
}

void SdlWindow::EnterRunState() {
    SDL_GetWindowPosition(window_.get(), &saved_.x, &saved_.y);
    SDL_GetWindowSize(window_.get(), &saved_.w, &saved_.h);
    panelVisible_ = false;
    // Hidden before the window fills the screen, so that no frame of the
    // show has the pointer over it, whether the mouse moves or not.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_Rect display{};
    const bool known = DisplayBounds(display);
    if (known) {
        // Where nothing honours the full-screen request (no window manager,
        // as in plain X sessions and kiosks) the window covers the display
        // all the same; a window manager then makes it full-screen as asked.
        SDL_SetWindowPosition(window_.get(), display.x, display.y);
        SDL_SetWindowSize(window_.get(), display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(window_.get());
    // The window manager confirms the new size later; a size change in the
    // middle of the first transition would cut it short, so take the size
    // the window is about to have, the whole display, right away.
    if (known) {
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
            if (path_ == PresentPath::kWindowSurface &&
                !HoldsFrame(SDL_GetWindowSurface(window_.get()))) {
                // A new window surface holds no frame yet: the background
                // fills it until the view is presented again.
                frameWidth_ = frameHeight_ = 0;
                if (onViewLost) onViewLost();
            }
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

void SdlWindow::EnsureViewTexture(int width, int height) {
    if (viewTexture_ && viewTextureWidth_ == width && viewTextureHeight_ == height) return;
    viewTexture_.reset(SDL_CreateTexture(renderer_.get(), viewTextureFormat_,
                                         SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!viewTexture_) SdlFail("Cannot show the slide");
    viewTextureWidth_ = width;
    viewTextureHeight_ = height;
}

void SdlWindow::FillViewTexture(const gdi::Bitmap& bitmap) {
    EnsureViewTexture(bitmap.Width(), bitmap.Height());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(viewTexture_.get(), nullptr, &pixels, &pitch) != 0)
        SdlFail("Cannot show the slide");
    CopyToXrgb(bitmap, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(viewTexture_.get());
}

void SdlWindow::PrepareRunView(gdi::Color background) {
    background_ = background;
    SDL_Rect display{};
    if (path_ != PresentPath::kRenderer || !DisplayBounds(display)) return;
    gdi::Bitmap frame(display.w, display.h);
    frame.Fill(background);
    FillViewTexture(frame);
    Compose();
}

void SdlWindow::Present(const gdi::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) {
        Compose();
        return;
    }
    if (path_ == PresentPath::kRenderer) {
        FillViewTexture(bitmap);
        Compose();
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) SdlFail("Cannot show the slide");
    const int top = panelVisible_ ? kPanelHeight : 0;
    surface->userdata = this;
    frameWidth_ = std::min(bitmap.Width(), surface->w);
    frameHeight_ = std::clamp(surface->h - top, 0, bitmap.Height());
    if (frameWidth_ > 0 && frameHeight_ > 0) {
        // The frame's visible part, converted straight into the window's
        // pixels where they are 32-bit XRGB (as good as always), through a
        // blit otherwise.
        gdi::Bitmap visible;
        const gdi::Bitmap* source = &bitmap;
        if (frameWidth_ != bitmap.Width() || frameHeight_ != bitmap.Height()) {
            visible.Resize(frameWidth_, frameHeight_);
            for (int y = 0; y < frameHeight_; ++y)
                std::memcpy(visible.Row(y), bitmap.Row(y), 3 * static_cast<size_t>(frameWidth_));
            source = &visible;
        }
        if (IsXrgbSurface(surface)) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            CopyToXrgb(*source, static_cast<uint8_t*>(surface->pixels) + top * surface->pitch,
                       surface->pitch);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            std::vector<uint32_t> pixels(static_cast<size_t>(frameWidth_) * frameHeight_);
            CopyToXrgb(*source, reinterpret_cast<uint8_t*>(pixels.data()), frameWidth_ * 4);
            std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> wrapped(
                SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), frameWidth_, frameHeight_, 32,
                                                   frameWidth_ * 4, SDL_PIXELFORMAT_RGB888),
                &SDL_FreeSurface);
            SDL_Rect place{0, top, frameWidth_, frameHeight_};
            if (wrapped) SDL_BlitSurface(wrapped.get(), nullptr, surface, &place);
        }
    }
    ComposeSurface();
}

void SdlWindow::Repaint() {
    Compose();
}

void SdlWindow::ComposeSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) return;
    const int top = panelVisible_ ? kPanelHeight : 0;
    // The background where neither the banner nor the last frame reaches.
    if (!HoldsFrame(surface)) frameWidth_ = frameHeight_ = 0;
    const Uint32 back = SDL_MapRGB(surface->format, background_.r, background_.g, background_.b);
    const int frameBottom = top + frameHeight_;
    const SDL_Rect right{frameWidth_, top, surface->w - frameWidth_, frameHeight_};
    const SDL_Rect below{0, frameBottom, surface->w, surface->h - frameBottom};
    if (right.w > 0 && right.h > 0) SDL_FillRect(surface, &right, back);
    if (below.w > 0 && below.h > 0) SDL_FillRect(surface, &below, back);
    if (panelVisible_) {
        const std::vector<uint32_t> pixels = PaintBanner(banner_);
        bannerDirty_ = false;
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> banner(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), kBannerWidth,
                                               kPanelHeight, 32, kBannerWidth * 4,
                                               SDL_PIXELFORMAT_ARGB8888),
            &SDL_FreeSurface);
        const SDL_Rect strip{0, 0, surface->w, kPanelHeight};
        SDL_FillRect(surface, &strip, back);
        if (banner) {
            SDL_SetSurfaceBlendMode(banner.get(), SDL_BLENDMODE_NONE);
            SDL_Rect place{0, 0, kBannerWidth, kPanelHeight};
            SDL_BlitSurface(banner.get(), nullptr, surface, &place);
        }
    }
    if (onScreenFrame && IsXrgbSurface(surface))
        onScreenFrame(static_cast<const uint8_t*>(surface->pixels), surface->w, surface->h,
                      surface->pitch);
    SDL_UpdateWindowSurface(window_.get());
}

void SdlWindow::Compose() {
    if (path_ == PresentPath::kWindowSurface) {
        ComposeSurface();
        return;
    }
    SDL_Renderer* r = renderer_.get();
    SDL_SetRenderDrawColor(r, background_.r, background_.g, background_.b, 255);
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
    if (onScreenFrame) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(r, &width, &height);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) ==
            0)
            onScreenFrame(reinterpret_cast<const uint8_t*>(pixels.data()), width, height,
                          width * 4);
    }
    SDL_RenderPresent(r);
}

}  // namespace qv::player
