#pragma once
// Pixel memory of pictures, freed with std::free. Defined per system
// (picture_memory_posix.cpp, picture_memory_win.cpp).
#include <cstddef>
#include <cstdint>

namespace qv::imaging {

// `bytes` of memory, zeroed when asked; throws std::bad_alloc.
std::uint8_t* AllocatePixels(std::size_t bytes, bool zero);

}  // namespace qv::imaging
