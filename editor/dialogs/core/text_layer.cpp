/*
 * Composes a text object's layer from its glyph coverage and blends that layer into a BGR picture.
 * ComposeTextLayer scales the coverage by the transparency. When the shadow is on, it blurs the
 * coverage with four box-blur passes and lays the text over that black shadow. The result is
 * stored as straight, not premultiplied, BGRA. BlendLayer then mixes the layer over the picture's
 * three-byte pixels, using the rounded division by 255 throughout. Indexing assumes the mask holds
 * width * height bytes.
 */
#include "editor/dialogs/core/text_layer.h"

#include <algorithm>

namespace qv::editor {
namespace {

// One pass of a box blur of radius kShadowRadius along rows (step 1) or
// columns (step width); sums are exact, the division rounds.
std::vector<uint16_t> BoxBlur(const std::vector<uint16_t>& in, int width, int height,
                              bool alongRows) {
    std::vector<uint16_t> out(in.size());
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int step = alongRows ? 1 : width;
    // Taps that fall outside the line add nothing, but the divisor stays 7, so values fade toward
    // the line ends. A lone 255 becomes (255 + 3) / 7 = 36 at itself and at each neighbour within
    // three pixels.
    const int taps = 2 * kShadowRadius + 1;
    for (int line = 0; line < lines; ++line) {
        const int base = alongRows ? line * width : line;
        for (int i = 0; i < length; ++i) {
            // Seven taps of at most 255 sum to at most 1785, far inside unsigned.
            unsigned sum = 0;
            for (int k = i - kShadowRadius; k <= i + kShadowRadius; ++k)
                if (k >= 0 && k < length) sum += in[base + k * step];
            out[base + i * step] = static_cast<uint16_t>((sum + taps / 2) / taps);
        }
    }
    return out;
}

// Coverage blurred twice in each direction: a smooth, bell-shaped shadow.
std::vector<uint16_t> Shadow(const CoverageMask& glyphs) {
    std::vector<uint16_t> values(glyphs.alpha.begin(), glyphs.alpha.end());
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads the previous pass's output: rows first, then columns, twice over.
        values = BoxBlur(values, glyphs.width, glyphs.height, true);
        values = BoxBlur(values, glyphs.width, glyphs.height, false);
    }
    return values;
}

uint8_t Div255(unsigned value) {
    // Rounds to the nearest whole number: 255 * 128 = 32640, and (32640 + 127) / 255 = 128.
    return static_cast<uint8_t>((value + 127) / 255);
}

}  // namespace

TextLayer ComposeTextLayer(const CoverageMask& glyphs, Rgb colour, int transparency,
                           bool softShadow) {
    TextLayer layer;
    layer.width = glyphs.width;
    layer.height = glyphs.height;
    const size_t pixels = size_t(glyphs.width) * size_t(glyphs.height);
    layer.bgra.assign(pixels * 4, 0);
    // Out-of-range transparency is clamped, so 300 acts as 255 and -5 as 0.
    const unsigned opacity = static_cast<unsigned>(std::clamp(transparency, 0, 255));
    const std::vector<uint16_t> shadow = softShadow ? Shadow(glyphs) : std::vector<uint16_t>();
    for (size_t i = 0; i < pixels; ++i) {
        // For example, coverage 255 at transparency 128 gives Div255(32640) = 128.
        const unsigned text = Div255(glyphs.alpha[i] * opacity);  // 0..255
        const unsigned under = softShadow ? Div255(shadow[i] * opacity) : 0;
        // Text over a black shadow: alpha = t + s (1 - t); the colour is the
        // text's share of it (black adds nothing).
        const unsigned shadowPart = Div255(under * (255 - text));
        const unsigned alpha = text + shadowPart;
        uint8_t* out = &layer.bgra[i * 4];
        // Pixels with nothing drawn keep the zeros from assign, and skipping them also avoids
        // dividing by zero below.
        if (alpha == 0) continue;
        // The straight colour is the text's premultiplied colour divided by the total alpha,
        // rounded. Without a shadow, alpha equals text and each channel is exactly the chosen
        // colour.
        out[0] = static_cast<uint8_t>((colour.blue * text + alpha / 2) / alpha);
        out[1] = static_cast<uint8_t>((colour.green * text + alpha / 2) / alpha);
        out[2] = static_cast<uint8_t>((colour.red * text + alpha / 2) / alpha);
        out[3] = static_cast<uint8_t>(alpha);
    }
    return layer;
}

void BlendLayer(imaging::Picture& picture, const TextLayer& layer, int left, int top) {
    // The loops cover only the overlap of layer and picture. With no overlap, x1 <= x0 or y1 <= y0
    // and no pixel is touched.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + layer.width, picture.Width());
    const int y1 = std::min(top + layer.height, picture.Height());
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = picture.Row(y);
        // y - top and x - left map picture coordinates back into the layer; both are non-negative
        // because x0 >= left and y0 >= top.
        const uint8_t* src = &layer.bgra[(size_t(y - top) * size_t(layer.width)) * 4];
        for (int x = x0; x < x1; ++x) {
            const uint8_t* s = src + size_t(x - left) * 4;
            const unsigned a = s[3];
            if (a == 0) continue;
            uint8_t* d = row + size_t(x) * 3;
            // Blends the layer over the picture: layer channel times alpha plus picture channel
            // times the rest. The layer's first three bytes share the picture's blue, green, red
            // order, so c indexes both alike.
            for (int c = 0; c < 3; ++c) d[c] = Div255(s[c] * a + d[c] * (255 - a));
        }
    }
}

}  // namespace qv::editor
