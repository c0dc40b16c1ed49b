/*
 * PhotoSet names the photos photo000.jpg onward and collects the indices whose files are absent.
 * It generates those on two threads, the caller and one more, which take indices from a shared
 * atomic counter. Write encodes to a ".part" file and renames it only when done, so an interrupted
 * run never leaves a complete-looking file. LargePhoto follows the same path with the fixed seed
 * 1000 and no orientation.
 */
#include "bench/document/photo_set.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/imaging/jpeg_writer.h"

namespace qv::bench {
namespace fs = std::filesystem;
namespace {

// A photo-like picture: smooth gradients with some texture.
imaging::Picture Photo(int width, int height, int seed) {
    imaging::Picture p(width, height);
    // Adding 1 keeps seed 0 from starting the generator at zero. Each pixel then takes one linear
    // congruential step, and noise >> 27 adds 0 to 31 to red.
    uint32_t noise = static_cast<uint32_t>(seed + 1) * 2654435761u;
    for (int y = 0; y < p.Height(); ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < p.Width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The uint8_t casts wrap modulo 256, so x / 16 repeats every 4096 pixels across.
            row[3 * x] = static_cast<uint8_t>(x / 16 + seed * 9 + (noise >> 27));
            row[3 * x + 1] = static_cast<uint8_t>(y / 12 + (x ^ y) / 64 + seed);
            row[3 * x + 2] = static_cast<uint8_t>((x + y) / 28 + seed * 5);
        }
    }
    return p;
}

// An Exif segment (APP1) that holds nothing but the orientation: the
// header, a little-endian TIFF header pointing at the IFD at 8, one entry
// (0x0112, SHORT, count 1, the value) and no next IFD.
imaging::JpegSegment ExifOrientation(int value) {
    std::vector<uint8_t> bytes = {'E', 'x', 'i', 'f', 0,    0,    'I', 'I', 42, 0, 8, 0,
                                  0,   0,   1,   0,   0x12, 0x01, 3,   0,   1,  0, 0, 0};
    // The value byte comes first to match the little-endian "II" header. Three zeros fill the
    // 4-byte value field, and four more give a next-IFD offset of zero.
    const uint8_t tail[] = {static_cast<uint8_t>(value), 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), std::begin(tail), std::end(tail));
    return {0xE1, std::move(bytes)};
}

void Write(const std::string& path, int width, int height, int seed, int orientation) {
    imaging::EncoderParams params;
    // Orientation 1 is upright, so those photos carry no Exif segment.
    if (orientation != 1) params.segments.push_back(ExifOrientation(orientation));
    const std::string partial = path + ".part";
    imaging::WriteJpeg(Photo(width, height, seed), params, partial);
    fs::rename(partial, path);
}

}  // namespace

std::vector<std::string> PhotoSet(const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    std::vector<int> missing;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%03d.jpg", i);
        paths.push_back(folder + "/" + name);
        if (!fs::exists(paths.back())) missing.push_back(i);
    }
    if (!missing.empty()) {
        std::printf("generating %zu photos of 4000 x 3000 in %s...\n", missing.size(),
                    folder.c_str());
        std::fflush(stdout);
        std::atomic<size_t> next{0};
        auto work = [&] {
            // next++ hands each position in missing to exactly one thread.
            for (size_t k; (k = next++) < missing.size();) {
                const int i = missing[k];
                // Every fifth photo asks to be turned (values 2 to 8 in turn).
                const int orientation = i % 5 == 4 ? 2 + (i / 5) % 7 : 1;
                Write(paths[static_cast<size_t>(i)], 4000, 3000, i, orientation);
            }
        };
        std::thread other(work);
        work();
        other.join();
    }
    return paths;
}

std::string LargePhoto(const std::string& folder, int width, int height) {
    fs::create_directories(folder);
    const std::string path =
        folder + "/large" + std::to_string(width) + "x" + std::to_string(height) + ".jpg";
    // An existing file of that name is reused as it is.
    if (!fs::exists(path)) Write(path, width, height, 1000, 1);
    return path;
}

}  // namespace qv::bench
