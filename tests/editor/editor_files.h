#pragma once
// Files for the editor's tests: a private work root, small generated
// pictures and silent songs.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/picture.h"

namespace qv::editor::test {

// A temporary folder that is the work root while it lives.
struct TempRoot {
    TempRoot() {
        char name[] = "/tmp/qveditorXXXXXX";
        if (::mkdtemp(name)) path = name;
        ::setenv("QUORVANE_ROOT", path.c_str(), 1);
    }
    ~TempRoot() {
        ::unsetenv("QUORVANE_ROOT");
        std::filesystem::remove_all(path);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// A picture whose pixels differ from one another, so turns and moves show.
inline imaging::Picture PatternPicture(int width, int height, uint8_t seed = 0) {
    imaging::Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = p.Row(y) + 3 * x;
            px[0] = static_cast<uint8_t>(x * 7 + seed);
            px[1] = static_cast<uint8_t>(y * 11);
            px[2] = static_cast<uint8_t>(x + y + seed);
        }
    return p;
}

inline void WritePicture(const std::string& path, int width, int height, uint8_t seed = 0) {
    imaging::WriteJpeg(PatternPicture(width, height, seed), imaging::EncoderParams{}, path);
}

// The whole content of a file.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `seconds` of silence as a 16-bit mono PCM wave file.
inline void WriteSilentWave(const std::string& path, double seconds = 1.0) {
    const uint32_t rate = 8000, bytes = static_cast<uint32_t>(rate * seconds) * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

}  // namespace qv::editor::test
