// How soon an exported show of 1920 x 1080 photos shows its first picture:
// from the stub's first step (writing the package into the work folder) to
// the first frame on screen that holds a picture, through the player's
// window, form and event loop (SDL's dummy video unless SDL_VIDEODRIVER says
// otherwise). Beside it, one sequential read of the package, the floor any
// start must pay (the text members come after the pictures), and that read
// as the format makes it: the package copied out of the program, as the stub
// must, and its outer stream inflated to reach the members after the
// pictures (an entry's compressed length is stored nowhere). Packages of 10
// and 150 photos (about 0.9 MB each, as camera photos at quality 80) are made
// once into the build folder. Prints figures; checks nothing.
//   bench_player_first_picture [COUNT...]

#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "common/executable.h"
#include "common/file_handle.h"
#include "common/package.h"
#include "platform/imaging/jpeg_writer.h"
#include "player/banner_painter.h"
#include "player/show.h"

using namespace qv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A photo-like picture: smooth shapes with grain, different for each n.
imaging::Picture Photo(int n) {
    imaging::Picture p(1920, 1080);
    std::mt19937 random(static_cast<uint32_t>(n));
    std::uniform_int_distribution<int> grain(-60, 60);
    for (int y = 0; y < 1080; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < 1920; ++x) {
            const int base = (x * (n + 3) / 17 + y * (n + 5) / 13 + (x ^ y) / 9) & 0xFF;
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uint8_t>(
                    std::clamp(base / (c + 1) + 40 * c + grain(random), 1, 254));
        }
    }
    return p;
}

std::string Package(const std::string& cache, int count) {
    const std::string path = cache + "/show-" + std::to_string(count) + ".qve";
    if (fs::exists(path)) return path;
    std::printf("making a package of %d photos...\n", count);
    fs::create_directories(cache + "/work");
    PackageContent content;
    content.pictureCount = count;
    content.writePicture = [](int n, const std::string& file) {
        imaging::WriteJpeg(Photo(n), imaging::EncoderParams{}, file);
    };
    content.effectLines = {"1. Cross Fade"};
    WritePackage(content, cache + "/work", path + ".part");
    fs::rename(path + ".part", path);
    fs::remove_all(cache + "/work");
    return path;
}

double ReadOnce(const std::string& path) {
    const auto start = Clock::now();
    FileHandle file = FileHandle::OpenRead(path);
    std::vector<uint8_t> buffer(1 << 20);
    while (file.ReadSome(buffer.data(), buffer.size(), path) > 0) {
    }
    return Ms(Clock::now() - start);
}

// The package copied as the stub copies it, then every entry of its outer
// stream inflated (and dropped), as reaching its last member needs.
double CopyAndInflateOnce(const std::string& path, const std::string& root) {
    const std::string copy = root + "/copy.qve";
    const auto start = Clock::now();
    ExtractBytes(path, 0, fs::file_size(path), copy, 0600);
    FileHandle file = FileHandle::OpenRead(copy);
    std::vector<uint8_t> in(1 << 20), out(1 << 20);
    size_t have = 0, at = 0;
    bool eof = false;
    auto fill = [&] {  // keeps at least a header's worth of bytes at `at`
        if (at > 0) {
            std::memmove(in.data(), in.data() + at, have - at);
            have -= at;
            at = 0;
        }
        while (!eof && have < in.size()) {
            const size_t n = file.ReadSome(in.data() + have, in.size() - have, copy);
            if (n == 0) eof = true;
            have += n;
        }
    };
    auto u32 = [&](size_t p) {
        return uint32_t(in[p]) | uint32_t(in[p + 1]) << 8 | uint32_t(in[p + 2]) << 16 |
               uint32_t(in[p + 3]) << 24;
    };
    fill();
    uint32_t count = have >= 4 ? u32(0) : 0;
    at = 4;
    for (uint32_t e = 0; e < count; ++e) {
        fill();
        if (have < 4) break;
        const uint32_t nameLength = u32(0);
        at = 8 + nameLength;  // name and the stored size
        z_stream zs{};
        inflateInit(&zs);
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            if (at == have) fill();
            if (have == 0) break;
            zs.next_in = in.data() + at;
            zs.avail_in = static_cast<uInt>(have - at);
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            at = have - zs.avail_in;
            if (rc != Z_OK && rc != Z_STREAM_END) break;
        }
        inflateEnd(&zs);
    }
    const double ms = Ms(Clock::now() - start);
    fs::remove(copy);
    return ms;
}

// The stub's step and the player's start, until the first picture shows.
double FirstPicture(const std::string& package, const std::string& root) {
    const std::string work = root + "/Quorvane_Temp/";
    fs::remove_all(work);
    fs::create_directories(work);
    const auto start = Clock::now();
    ExtractBytes(package, 0, fs::file_size(package), work + "QVP.qve", 0600);
    double shown = -1;
    player::SdlHost host;
    player::ShowSlideshow(host, work, nullptr, [&](player::SdlWindow& window) {
        window.onScreenFrame = [&, w = &window](const uint8_t* pixels, int width, int height,
                                                int pitch) {
            if (shown >= 0 || width <= player::kBannerWidth) return;
            // The picture's middle: the background is black, the photos never are.
            const auto* middle =
                reinterpret_cast<const uint32_t*>(pixels + (height / 2) * pitch) + width / 2;
            if ((*middle & 0xFFFFFF) == 0) return;
            shown = Ms(Clock::now() - start);
            w->Close();
        };
    });
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10, 150};
    ::setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string cache = fs::absolute("bench-first-picture").string();
    const std::string root = cache + "/root";
    fs::create_directories(root);
    ::chmod(root.c_str(), 0700);
    ::setenv("QUORVANE_ROOT", root.c_str(), 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    for (int count : counts) {
        const std::string package = Package(cache, count);
        const double mb = static_cast<double>(fs::file_size(package)) / 1e6;
        double best = 1e9, read = ReadOnce(package), copied = 1e9;
        for (int run = 0; run < 3; ++run) best = std::min(best, FirstPicture(package, root));
        read = std::min(read, ReadOnce(package));
        for (int run = 0; run < 3; ++run) copied = std::min(copied, CopyAndInflateOnce(package, root));
        std::printf(
            "%3d photos (package %.0f MB): first picture after %.0f ms (best of 3; goal <= 1000 "
            "for 150), one read of the package %.0f ms, copied and inflated once %.0f ms\n",
            count, mb, best, read, copied);
    }
    SDL_Quit();
    return 0;
}
