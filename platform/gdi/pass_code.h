#pragma once
// Which code the stretch passes take, chosen at run time from what the
// processor runs (a target without x86 has a sibling of the file that
// defines these).

namespace qv::gdi::detail {

// Widest first; each runs what the next does, with the same results.
enum class PassCode {
    Avx2,   // 256-bit lanes (resample_avx2.h)
    Ssse3,  // 128-bit byte shuffles (resample_ssse3.h), also WebAssembly SIMD
    Sse2    // the baseline, part of every x86-64 processor
};

// The widest code the processor runs, at most the limit set below.
PassCode StretchPassCode();
// Makes the passes take at most `widest` (tests and benchmarks run each
// code); PassCode::Avx2 lifts the limit.
void LimitStretchPassCode(PassCode widest);

}  // namespace qv::gdi::detail
