// How soon an exported show of 1920 x 1080 photos shows its first picture:
// from the stub's first step (writing the package into the work folder) to
// the first frame on screen that holds a picture, through the player's
// window, form and event loop (SDL's dummy video unless SDL_VIDEODRIVER says
// otherwise). Beside it, one sequential read of the package, the floor any
// start must pay (the text members come after the pictures). Packages of 10
// and 150 photos (about 0.9 MB each, as camera photos at quality 80) are made
// once into the build folder. Prints figures; checks nothing.
//   bench_player_first_picture [COUNT...]

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
        double best = 1e9, read = ReadOnce(package);
        for (int run = 0; run < 3; ++run) best = std::min(best, FirstPicture(package, root));
        read = std::min(read, ReadOnce(package));
        std::printf(
            "%3d photos (package %.0f MB): first picture after %.0f ms (best of 3; goal <= 1000 "
            "for 150), one read of the package %.0f ms\n",
            count, mb, best, read);
    }
    SDL_Quit();
    return 0;
}
