#pragma once
// A TIFF file of many small pages, written byte by byte (uncompressed RGB,
// one strip a page): page p is side x side of the colour (p % 256, p / 256,
// seed), so a test can tell the pages apart.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

inline void WriteManyPageTiff(const std::string& path, int pages, int side, std::uint8_t seed) {
    std::vector<std::uint8_t> f = {'I', 'I', 42, 0, 0, 0, 0, 0};
    auto u16 = [&](std::uint32_t v) { f.insert(f.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto patch32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    std::size_t next = 4;  // where the offset of the next directory goes
    const std::uint32_t bytes = std::uint32_t(side * side * 3);
    for (int p = 0; p < pages; ++p) {
        const std::uint32_t strip = std::uint32_t(f.size());
        for (std::uint32_t i = 0; i < bytes; i += 3)
            f.insert(f.end(), {std::uint8_t(p % 256), std::uint8_t(p / 256), seed});
        const std::uint32_t bits = std::uint32_t(f.size());
        u16(8), u16(8), u16(8);
        if (f.size() % 2) f.push_back(0);
        patch32(next, std::uint32_t(f.size()));
        u16(9);
        auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                         std::uint32_t value) {
            u16(tag), u16(type), u32(count);
            if (type == 3 && count == 1) {
                u16(value), u16(0);
            } else {
                u32(value);
            }
        };
        entry(256, 3, 1, std::uint32_t(side));  // width
        entry(257, 3, 1, std::uint32_t(side));  // height
        entry(258, 3, 3, bits);                 // bits per sample
        entry(259, 3, 1, 1);                    // no compression
        entry(262, 3, 1, 2);                    // RGB
        entry(273, 4, 1, strip);                // strip offset
        entry(277, 3, 1, 3);                    // samples per pixel
        entry(278, 3, 1, std::uint32_t(side));  // rows per strip
        entry(279, 4, 1, bytes);                // strip bytes
        next = f.size();
        u32(0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

}  // namespace qv::test
