// Which stretch passes the processor can run: the AVX2 ones where it reports
// AVX2 at run time. Compiled for baseline x86-64; a target without AVX2
// passes has a sibling of this file.

#include <atomic>

#include "platform/gdi/resample_avx2.h"

namespace qv::gdi::detail {

namespace {

std::atomic<bool> forced_baseline{false};

}  // namespace

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !forced_baseline.load(std::memory_order_relaxed);
}

void ForceBaseline(bool force) {
    forced_baseline.store(force, std::memory_order_relaxed);
}

}  // namespace qv::gdi::detail
