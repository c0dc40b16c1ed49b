// Which stretch passes the processor can run: the AVX2 ones where it reports
// AVX2 at run time, else the SSSE3 ones where it reports SSSE3. Compiled for
// baseline x86-64; a target without x86 has a sibling of this file.

#include <atomic>

#include "platform/gdi/pass_code.h"

namespace qv::gdi::detail {

namespace {

std::atomic<PassCode> limit{PassCode::Avx2};

PassCode Detected() {
    if (__builtin_cpu_supports("avx2")) return PassCode::Avx2;
    if (__builtin_cpu_supports("ssse3")) return PassCode::Ssse3;
    return PassCode::Sse2;
}

}  // namespace

PassCode StretchPassCode() {
    static const PassCode detected = Detected();
    // The enum runs from widest to narrowest.
    const PassCode cap = limit.load(std::memory_order_relaxed);
    return static_cast<int>(detected) > static_cast<int>(cap) ? detected : cap;
}

void LimitStretchPassCode(PassCode widest) {
    limit.store(widest, std::memory_order_relaxed);
}

}  // namespace qv::gdi::detail
