#include "web/wasm/pixel_order.h"

#include <wasm_simd128.h>

namespace qv::web {

// Both loops take 16 bytes at a time while at least 6 pixels remain, so no
// load or store reaches past the row; the last pixels go one by one.

void BgrRowToRgba(const std::uint8_t* in, std::uint8_t* out, int width) {
    const v128_t opaque = wasm_i8x16_splat(static_cast<int8_t>(0xFF));
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const v128_t bgr = wasm_v128_load(in + 3 * x);
        wasm_v128_store(out + 4 * x, wasm_i8x16_shuffle(bgr, opaque, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7,
                                                        6, 16, 11, 10, 9, 16));
    }
    for (; x < width; ++x) {
        out[4 * x] = in[3 * x + 2];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x];
        out[4 * x + 3] = 255;
    }
}

void RgbaRowToBgr(const std::uint8_t* in, std::uint8_t* out, int width) {
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const v128_t rgba = wasm_v128_load(in + 4 * x);
        // The last 4 bytes stored are rewritten by the next step.
        wasm_v128_store(out + 3 * x, wasm_i8x16_shuffle(rgba, rgba, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14,
                                                        13, 12, 0, 0, 0, 0));
    }
    for (; x < width; ++x) {
        out[3 * x] = in[4 * x + 2];
        out[3 * x + 1] = in[4 * x + 1];
        out[3 * x + 2] = in[4 * x];
    }
}

}  // namespace qv::web
