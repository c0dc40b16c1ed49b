#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/imaging/picture_memory.h"

namespace qv::imaging {
namespace {

// Large pictures (a decoded photograph is tens of megabytes) are aligned to
// 2 MB and offered to the kernel for huge pages: touching the fresh memory
// then costs a few page faults instead of thousands, which is a good part of
// a decoder's time.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

std::uint8_t* AllocatePixels(std::size_t bytes, bool zero) {
    void* p;
    if (bytes >= 2 * kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p != nullptr) {
            madvise(p, rounded, MADV_HUGEPAGE);  // a hint: ignored where not supported
            if (zero) std::memset(p, 0, bytes);
        }
    } else {
        p = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
    }
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(p);
}

}  // namespace qv::imaging
