// WebAssembly has no AVX2: the stretch passes always take their baseline
// (SSE2, here WebAssembly SIMD) code, and the AVX2 passes are never called.

#include <cstdlib>

#include "platform/gdi/resample_avx2.h"

namespace qv::gdi::detail {

bool CpuHasAvx2() {
    return false;
}
void ForceBaseline(bool) {}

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

}  // namespace qv::gdi::detail
