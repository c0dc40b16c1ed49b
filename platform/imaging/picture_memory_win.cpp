// Windows: the C runtime's heap (its std::free frees it; there is no
// aligned allocation that std::free accepts, nor a huge-page hint).
#include <cstdlib>
#include <new>

#include "platform/imaging/picture_memory.h"

namespace qv::imaging {

std::uint8_t* AllocatePixels(std::size_t bytes, bool zero) {
    void* p = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(p);
}

}  // namespace qv::imaging
