#pragma once
// How the player's window gets its frames to the screen: the choice between
// SDL's renderer (a texture per frame, drawn by the graphics hardware) and
// the window surface (pixels handed straight to the window system), and the
// one pixel conversion either path needs. Toolkit-free, so the choice and
// the conversion are tested without a screen.

#include <cstdint>
#include <string>

#include "platform/gdi/bitmap.h"

namespace qv::player {

enum class PresentPath { kRenderer, kWindowSurface };

// What the player learnt about the renderer it could make.
struct RendererFacts {
    bool created = false;      // SDL made a renderer for the window
    std::string name;          // SDL's name for it: "opengl", "opengles2", "software"...
    bool accelerated = false;  // SDL counts it as accelerated
    std::string glRenderer;    // the GL_RENDERER string of a GL renderer, else ""
    std::string forced;        // $QUORVANE_PRESENT: "renderer", "surface" or ""
};

// The cheaper path: the renderer where the graphics hardware draws, the
// window surface where the renderer would only draw in software (SDL's
// software renderer, or GL on a software rasteriser such as llvmpipe) and
// where there is no renderer at all. $QUORVANE_PRESENT overrides.
PresentPath ChoosePresentPath(const RendererFacts& facts);

// True for the GL_RENDERER strings of the software rasterisers.
bool IsSoftwareRasteriser(const std::string& glRenderer);

// Writes a 24-bit bitmap (B, G, R bytes) into 32-bit pixels that read as
// 0xFFRRGGBB words (SDL's ARGB8888 and XRGB8888 "RGB888"), `pitch` bytes a
// row, `to` holding at least the bitmap's height rows.
void CopyToXrgb(const gdi::Bitmap& from, uint8_t* to, int pitch);

}  // namespace qv::player
