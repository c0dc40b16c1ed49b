// AdjustBrightnessContrastSaturation: the colour correction dialog's
// arithmetic, step for step. The constants, the pivot 170 and the table steps
// are fixed behaviour; do not tidy them (0.015708 for c <= 0 differs from
// pi / 200 on purpose).

#include <algorithm>
#include <cmath>

#include "platform/imaging/operations.h"

namespace qv::imaging {

void AdjustBrightnessContrastSaturation(Picture& picture, int b, int c, int s) {
    b = std::clamp(b, -100, 100);
    c = std::clamp(c, -100, 100);
    s = std::clamp(s, -100, 100);

    // 1. Contrast factor, in extended precision.
    if (c == 100) c = 99;
    long double k;
    if (c <= 0)
        k = cosl(static_cast<long double>(c) * 0.015708L);
    else
        k = 1.0L / cosl(static_cast<long double>(c) * 0.015707963267948966L);

    // 2. Contrast table: halves to even (the default rounding mode).
    int C[256];
    for (int i = 0; i < 256; ++i) {
        const long double v = nearbyintl(static_cast<long double>(i - 170) * k + 170.0L);
        C[i] = v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
    }

    // 3. and 4. Brightness factor and tone table.
    const int f = static_cast<int>((static_cast<long double>(b) / 100.0L + 1.0L) * 256.0L);
    std::uint8_t T[256];
    for (int j = 0; j < 256; ++j) {
        const int q = (j - 1) * f + 256;
        const int index = q < 0 ? 0 : std::min(q / 256, 255);
        T[j] = static_cast<std::uint8_t>(C[index]);
    }

    // 5. and 6. Saturation factor and table.
    const int g = static_cast<int>((static_cast<long double>(s) / 100.0L + 1.0L) * 256.0L);
    int S[256];
    for (int v = 0; v < 256; ++v)
        S[v] = static_cast<int>((static_cast<unsigned>(g) * static_cast<unsigned>(v + 1)) >> 8);

    // 7. Every pixel; the three channels alike.
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int L = (p[0] + p[1] + p[2]) / 3;
            const int d = L - S[L];
            p[0] = T[std::clamp(d + S[p[0]], 0, 255)];
            p[1] = T[std::clamp(d + S[p[1]], 0, 255)];
            p[2] = T[std::clamp(d + S[p[2]], 0, 255)];
        }
    }
}

}  // namespace qv::imaging
