#pragma once
// Turns the anti-aliased glyph coverage of one text object into a coloured
// layer with its transparency and soft shadow, and blends such a layer into
// a picture. The view shows the same layer that Accept merges, so what the
// user sees is what the picture gets.
#include <cstdint>
#include <vector>

#include "editor/dialogs/core/text_rules.h"
#include "platform/imaging/picture.h"

namespace qv::editor {

// Soft shadow: black, blur radius 3, no offset, full intensity. The glyph
// coverage is rendered with this margin on every side so the shadow fits.
inline constexpr int kShadowRadius = 3;

// Coverage 0..255 per pixel, rows of `width` bytes.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

// Colour and opacity per pixel, not premultiplied, 4 bytes per pixel in
// blue, green, red, alpha order (rows of width * 4 bytes).
struct TextLayer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

// The text drawn in `colour` over its shadow (when on), every opacity scaled
// by transparency / 255.
TextLayer ComposeTextLayer(const CoverageMask& glyphs, Rgb colour, int transparency,
                           bool softShadow);

// Blends the layer into the picture with its top left corner at (left, top);
// parts outside the picture are skipped.
void BlendLayer(imaging::Picture& picture, const TextLayer& layer, int left, int top);

}  // namespace qv::editor
