// A large slideshow: 50 generated 12-megapixel JPEG pictures added to a time
// line, saved as a package and opened again (unpacked and decoded), each
// beside the time djpeg + cjpeg take for the same pictures in the same run.
// Prints figures; checks nothing. `bench_document [COUNT]` takes fewer
// pictures for a quick look.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/package.h"
#include "editor/document/timeline_files.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"

using namespace qv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A photo-like 4000 x 3000 picture: smooth gradients with some texture.
imaging::Picture Photo(int seed) {
    imaging::Picture p(4000, 3000);
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u;
    for (int y = 0; y < p.Height(); ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < p.Width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[3 * x] = static_cast<uint8_t>(x / 16 + seed * 9 + (noise >> 27));
            row[3 * x + 1] = static_cast<uint8_t>(y / 12 + (x ^ y) / 64);
            row[3 * x + 2] = static_cast<uint8_t>((x + y) / 28 + seed * 5);
        }
    }
    return p;
}

double Shell(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 50;
    std::string pattern = (fs::temp_directory_path() / "qvbench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    std::printf("generating %d pictures of 4000 x 3000...\n", count);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(dir + "/photo" + std::to_string(i) + ".jpg");
        imaging::WriteJpeg(Photo(i), imaging::EncoderParams{}, files.back());
    }

    // The reference: decode and encode every picture with the libjpeg tools.
    double reference = 0;
    for (const std::string& f : files)
        reference +=
            Shell("djpeg -outfile " + dir + "/x.ppm " + f +
                  " && cjpeg -quality 80 -sample 2x2 -outfile " + dir + "/x.jpg " + dir + "/x.ppm");

    document::Timeline timeline;
    std::vector<std::string> names;
    auto start = Clock::now();
    for (const std::string& f : files) document::AppendPictureFile(timeline, f, names);
    const double add = Seconds(Clock::now() - start);
    const double peak = PeakMegabytes();

    PackageContent content;
    content.pictureCount = timeline.Count();
    content.writePicture = document::TimelinePictureWriter(timeline);
    content.effectLines = {"1. Cross Fade"};
    start = Clock::now();
    WritePackage(content, dir + "/save-work/", dir + "/show.qv2");
    const double save = Seconds(Clock::now() - start);
    const auto size = fs::file_size(dir + "/show.qv2");

    timeline = document::Timeline();
    start = Clock::now();
    SlideshowPackage package = ReadPackage(dir + "/show.qv2", dir + "/open-work/");
    document::Timeline reopened;
    std::vector<std::string> reopenedNames;
    for (const std::string& f : package.pictures)
        document::AppendPictureFile(reopened, f, reopenedNames);
    const double open = Seconds(Clock::now() - start);

    std::printf("djpeg + cjpeg of the same pictures: %.2f s\n", reference);
    std::printf("add %d pictures: %.2f s (%.2f x), peak memory %.0f MB\n", count, add,
                add / reference, peak);
    std::printf("save: %.2f s (%.2f x), package %.1f MB\n", save, save / reference, size / 1e6);
    std::printf("open again: %.2f s (%.2f x)\n", open, open / reference);
    fs::remove_all(dir);
    return 0;
}
