// WebAssembly has no AVX2: the stretch passes take their 128-bit shuffle
// (SSSE3, here WebAssembly SIMD) code, and the AVX2 passes are never called.

#include <atomic>
#include <cstdlib>

#include "platform/gdi/pass_code.h"
#include "platform/gdi/resample_avx2.h"

namespace qv::gdi::detail {

namespace {

// The widest stretch pass code allowed. It starts at Ssse3, and only LimitStretchPassCode changes
// it.
std::atomic<PassCode> limit{PassCode::Ssse3};

}  // namespace

// Gives Sse2 only when the limit was lowered to Sse2. Any other limit, including a wider one,
// gives Ssse3, so this function never selects an AVX2 pass.
PassCode StretchPassCode() {
    return limit.load(std::memory_order_relaxed) == PassCode::Sse2 ? PassCode::Sse2
                                                                   : PassCode::Ssse3;
}
void LimitStretchPassCode(PassCode widest) {
    limit.store(widest, std::memory_order_relaxed);
}

// These bodies match the declarations in resample_avx2.h so the program links. Calling any of them
// aborts at once.
void HorizontalAvx2(const std::int32_t*, const std::int32_t*, int, int, const std::uint8_t*,
                    std::uint8_t*) {
    std::abort();
}
void HorizontalQuadAvx2(const std::int32_t*, const std::int32_t*, int, const std::uint8_t*,
                        std::uint8_t*) {
    std::abort();
}
void HorizontalFlatAvx2(const std::int32_t*, const std::uint8_t*, const std::int32_t*, int,
                        const std::uint8_t*, std::uint8_t*) {
    std::abort();
}
std::size_t BlendFewRowsAvx2(const std::uint8_t* const*, const std::uint16_t*, int, std::uint8_t*,
                             std::size_t) {
    std::abort();
}
std::size_t BlendRowsAvx2(const std::uint8_t* const*, const std::int32_t*, int, std::uint8_t*,
                          std::size_t) {
    std::abort();
}

std::size_t SamplerVerticalAvx2(const std::uint8_t* const*, const std::uint16_t*, std::size_t,
                                std::uint16_t*, std::size_t) {
    std::abort();
}

}  // namespace qv::gdi::detail
