/*
 * Chooses how frames reach the screen and converts bitmap rows for that path. ChoosePresentPath
 * consults IsSoftwareRasteriser on the GL renderer string, and CopyToXrgb fills the chosen
 * target's pixels.
 */
#include "player/presentation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qv::player {

namespace {

std::string Lower(std::string text) {
    // tolower is given values as unsigned char, since a negative char argument is undefined
    // behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    const std::string r = Lower(glRenderer);
    for (const char* software :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (r.find(software) != std::string::npos) return true;
    return false;
}

PresentPath ChoosePresentPath(const RendererFacts& facts) {
    if (facts.forced == "surface") return PresentPath::kWindowSurface;
    // A forced renderer that was not created falls through to the next test, which then picks the
    // surface.
    if (facts.forced == "renderer" && facts.created) return PresentPath::kRenderer;
    if (!facts.created || !facts.accelerated || facts.name == "software")
        return PresentPath::kWindowSurface;
    // An accelerated "opengl" renderer whose GL_RENDERER contains "llvmpipe" still gets the window
    // surface.
    if (IsSoftwareRasteriser(facts.glRenderer)) return PresentPath::kWindowSurface;
    return PresentPath::kRenderer;
}

void CopyToXrgb(const gdi::Bitmap& from, uint8_t* to, int pitch) {
    const int width = from.Width();
    for (int y = 0; y < from.Height(); ++y) {
        const uint8_t* s = from.Row(y);
        // Rows lie pitch bytes apart, which may be more than four bytes per pixel; bytes 0x10 0x20
        // 0x30 become 0xFF302010.
        uint32_t* d = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width; ++x, s += 3)
            d[x] = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
    }
}

}  // namespace qv::player
