#pragma once
// A small proportional bitmap font built into the player, so that the banner
// needs no font installed: printable ASCII, glyphs of up to 5 x 8 pixels
// (7 rows above the baseline, 1 for descenders). Other bytes show as "?".

#include <cstdint>
#include <string>

namespace qv::player {

inline constexpr int kFontHeight = 8;

// An ARGB target: `pixels` of width x height, `pitch` pixels per row.
struct TextTarget {
    uint32_t* pixels;
    int width, height, pitch;
};

// Width in pixels of the text as DrawText draws it.
int TextWidth(const std::string& text, bool bold = false);

// Draws the text with its top-left corner at (x, y), clipped to the target;
// bold doubles every stroke one pixel to the right within its glyph, so bold
// text is as wide as plain text.
void DrawText(const TextTarget& target, int x, int y, const std::string& text, uint32_t argb,
              bool bold = false);

}  // namespace qv::player
