// The per-byte blend of the fades. SSE2 is part of baseline x86-64, so no
// run-time dispatch is needed: 16 bytes per step in 16-bit lanes. With
// d = b - a in [-255, 255] and s < 1024, mulhi(2d, 32s) = floor(64ds / 65536)
// = floor(ds / 1024), the exact 10-bit blend.

#include <cstring>

#include "transitions/builtin_effects.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::fx {

void BlendBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n, int32_t s) {
    if (s <= 0) {
        if (out != a) std::memmove(out, a, n);
        return;
    }
    if (s >= 1024) {
        if (out != b) std::memmove(out, b, n);
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(static_cast<short>(s * 32));
    for (; i + 16 <= n; i += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i alo = _mm_unpacklo_epi8(va, zero), ahi = _mm_unpackhi_epi8(va, zero);
        __m128i dlo = _mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), alo);
        __m128i dhi = _mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), ahi);
        dlo = _mm_add_epi16(dlo, dlo);
        dhi = _mm_add_epi16(dhi, dhi);
        __m128i rlo = _mm_add_epi16(alo, _mm_mulhi_epi16(dlo, scale));
        __m128i rhi = _mm_add_epi16(ahi, _mm_mulhi_epi16(dhi, scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(rlo, rhi));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] + (((b[i] - a[i]) * s) >> 10));
}

}  // namespace qv::fx
