/*
 * Shared test utilities: one temporary folder per process, paths inside it, shell commands
 * (ImageMagick's convert among them) whose output is logged there, whole-file reads and writes, a
 * synthetic gradient picture, a walk over a JPEG file's marker segments and a per-channel
 * comparison of two pictures. The folder is made on the first TempDir call and removed when static
 * objects are destroyed at exit. TempPath, and Convert through it, depend on that folder, so every
 * path handed out lives under the same directory.
 */
#include "tests/imaging/fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv::imaging::test {

namespace {
// mkdtemp replaces the trailing XXXXXX in place and creates the directory. On failure the process
// aborts, since no fixture path would be usable.
struct Folder {
    std::string path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qv_imaging_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing while the program exits.
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& TempDir() {
    // A function-local static is created on first use, with thread-safe initialisation, and
    // destroyed at exit, which removes the folder.
    static Folder folder;
    return folder.path;
}

std::string TempPath(const std::string& name) {
    return TempDir() + "/" + name;
}

int Run(const std::string& command) {
    return std::system(command.c_str());
}

void Convert(const std::string& args) {
    const std::string log = TempPath("convert.log");
    // Both stdout and stderr go to one log in the folder, and each call overwrites it.
    const std::string command = "convert " + args + " >" + log + " 2>&1";
    const int status = Run(command);
    if (status != 0) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // FAIL returns from Convert only; the calling test records the failure and then goes on
        // with its next statement.
        FAIL() << command << " failed: " << text;
    }
}

// A missing file yields an empty vector, because the unopened stream gives an empty iterator
// range.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Picture Gradient(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.Row(y) + 3 * x;
            // The first channel ramps with x, the second with y and the third with x + y.
            // std::max(1, ...) prevents a division by zero when a side is 1; with width 67, x = 66
            // gives 66 * 255 / 66 = 255.
            px[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            px[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            px[2] = static_cast<std::uint8_t>((x + y) * 255 / std::max(1, width + height - 2));
        }
    return p;
}

std::vector<Segment> JpegSegments(const std::vector<std::uint8_t>& f) {
    std::vector<Segment> segments;
    // The first two bytes are taken to be SOI without checking them.
    std::size_t pos = 2;  // after SOI
    while (pos + 4 <= f.size()) {
        // Any byte other than 0xFF where a marker should be ends the walk.
        if (f[pos] != 0xFF) break;
        const std::uint8_t marker = f[pos + 1];
        // The big-endian length counts its own two bytes, so the data runs from pos + 4 to pos + 2
        // + length.
        const std::size_t length = std::size_t(f[pos + 2]) << 8 | f[pos + 3];
        // A length below 2, or one that runs past the end, stops the walk and keeps the segments
        // found so far.
        if (length < 2 || pos + 2 + length > f.size()) break;
        segments.push_back({marker, std::vector<std::uint8_t>(f.begin() + long(pos) + 4,
                                                              f.begin() + long(pos + 2 + length))});
        // SOS is included, but the entropy-coded data after it is not parsed.
        if (marker == 0xDA) break;
        pos += 2 + length;
    }
    return segments;
}

int MaxDifference(const Picture& a, const Picture& b) {
    // 256 is larger than any channel difference (at most 255), so a size mismatch fails every
    // threshold.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x)
            worst = std::max(worst, std::abs(int(a.Row(y)[x]) - int(b.Row(y)[x])));
    return worst;
}

}  // namespace qv::imaging::test
