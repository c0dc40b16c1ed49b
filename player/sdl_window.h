#pragma once
// The player's main window on SDL: the 353 x 42 banner (panel with the
// banner line, the status line and its progress bar) while loading, and the
// borderless full-screen run view during the show. It presents the run
// view's bitmaps as they come, in the screen's 32-bit pixel format, through
// SDL's renderer where the graphics hardware draws and straight through the
// window surface where the renderer would draw in software
// (ChoosePresentPath).

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/picture_view.h"
#include "player/banner_painter.h"
#include "player/player_window.h"
#include "player/presentation.h"

namespace qv::player {

class SdlWindow final : public PlayerWindow, public playback::ViewPresenter {
  public:
    // Creates the window, hidden, centred on the desktop. Throws when SDL
    // cannot make a window or a renderer.
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window_.get(); }
    void Show();

    // PlayerWindow.
    void SetStatusText(const std::string& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgress(int position, int maximum) override;
    void EnterRunState() override;
    void LeaveRunState() override;
    void Repaint() override;
    void Close() override { closeRequested_ = true; }
    // Makes the full-screen frame texture and shows one frame of the
    // background through it (behind the banner), so that the first
    // transition does not pay for the renderer's start.
    void PrepareRunView(gdi::Color background) override;
    bool RunViewSize(int& width, int& height) const override;

    PresentPath Path() const { return path_; }

    // ViewPresenter: the run view's pixels, shown at once.
    void Present(const gdi::Bitmap& bitmap) override;

    // A window event from the loop (size changes, exposure).
    void HandleWindowEvent(const SDL_WindowEvent& event);
    bool CloseRequested() const { return closeRequested_; }
    // Called with the run view's client size whenever it changes.
    std::function<void(int width, int height)> onViewResize;
    // Called when the window has lost the run view's pixels (a new window
    // surface after a size change) and needs the view presented again.
    std::function<void()> onViewLost;
    void ReportViewSize();
    // Every frame the window puts on screen, whole, as pixels that read as
    // 0x__RRGGBB words, `pitch` bytes a row: for tests and benchmarks that
    // check what the user sees from the start. The renderer path reads its
    // frames back for it, so it stays empty in the program.
    std::function<void(const uint8_t* pixels, int width, int height, int pitch)> onScreenFrame;

  private:
    struct Deleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    void DrawBanner();
    // The bounds of the display the window is on; false when unknown.
    bool DisplayBounds(SDL_Rect& bounds) const;
    void Compose();
    void ComposeSurface();
    // The streaming texture of the run view at this size.
    void EnsureViewTexture(int width, int height);
    void FillViewTexture(const gdi::Bitmap& bitmap);

    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<SDL_Renderer, Deleter> renderer_;
    std::unique_ptr<SDL_Texture, Deleter> bannerTexture_;
    std::unique_ptr<SDL_Texture, Deleter> viewTexture_;
    int viewTextureWidth_ = 0, viewTextureHeight_ = 0;
    uint32_t viewTextureFormat_ = SDL_PIXELFORMAT_RGB888;
    PresentPath path_ = PresentPath::kRenderer;
    // The window surface path: the size of the last frame put on it. The
    // surface it went on is marked through its user data (SDL makes a new
    // surface, without the mark, whenever the old one is no longer valid;
    // its address may well be the old one's).
    int frameWidth_ = 0, frameHeight_ = 0;
    bool HoldsFrame(const SDL_Surface* surface) const {
        return surface && surface->userdata == this;
    }
    // Shows wherever neither the banner nor a frame reaches: nothing but the
    // show's background colour and pictures may fill the screen.
    gdi::Color background_{0, 0, 0};

    BannerState banner_;
    bool bannerDirty_ = true;
    bool panelVisible_ = true;
    SDL_Rect saved_{0, 0, kBannerWidth, kBannerHeight};
    bool closeRequested_ = false;
};

}  // namespace qv::player
