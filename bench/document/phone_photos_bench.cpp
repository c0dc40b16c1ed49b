// Phone photos: generated 12-megapixel HEIC files (made from the photo set's
// JPEG pictures with Debian's heif-enc, a 320-pixel thumbnail embedded as
// phones do) added to a time line as the editor adds them (probe and one
// thumbnail each, no store copy) and saved as the package writer saves them
// (each picture decoded and encoded as JPEG). Prints, beside Debian's
// heif-convert decoding the same files to PNG and cjpeg encoding the same
// pictures in the same run, the processor time of each step, the ratios and
// the peak memory. Checks nothing.
//   bench_phone_photos [COUNT [DISTINCT]]   (8 by default: heif-enc needs
//   about half a minute of processor time per 12-megapixel picture on a small
//   machine; the files are made once into the build folder). With DISTINCT
//   below COUNT only that many files are made and the list repeats them, so
//   a show of 100 phone photos is measured without making 100 of them.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/document/photo_set.h"
#include "bench/imaging/process_cpu.h"
#include "editor/document/picture_adder.h"
#include "editor/document/timeline.h"
#include "editor/document/timeline_files.h"
#include "platform/imaging/page_loader.h"

using namespace qv;
namespace fs = std::filesystem;
using bench::ChildrenCpu;
using bench::OwnCpu;

namespace {

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The HEIC files, made where missing.
std::vector<std::string> HeicSet(const std::string& folder, int count) {
    const std::vector<std::string> jpegs = bench::PhotoSet(folder, count);
    fs::create_directories(folder + "/heic");
    std::vector<std::string> heics;
    for (const std::string& jpeg : jpegs) {
        const std::string heic = folder + "/heic/" + fs::path(jpeg).stem().string() + ".heic";
        if (!fs::exists(heic)) {
            std::fprintf(stderr, "making %s\n", heic.c_str());
            Shell("heif-enc -q 80 -t 320 -o " + heic + ".part " + jpeg + " >/dev/null && mv " +
                  heic + ".part " + heic);
        }
        heics.push_back(heic);
    }
    return heics;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int distinct = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, count) : count;
    const std::string folder = QV_BENCH_PHOTOS;
    const std::vector<std::string> made = HeicSet(folder, distinct);
    std::vector<std::string> heics;
    for (int i = 0; i < count; ++i) heics.push_back(made[std::size_t(i) % made.size()]);
    const std::string work = (fs::temp_directory_path() / "qv_phone_bench").string();
    fs::remove_all(work);
    fs::create_directories(work);

    // Adding: probe and one thumbnail per picture, as the editor's strip.
    ResetPeak();
    double start = OwnCpu();
    document::Timeline line;
    std::vector<std::string> names;
    for (const std::string& heic : heics)
        document::AppendAddedFile(line, document::ReadAddedFile(heic, "", 160, 120), names);
    const double add = OwnCpu() - start;
    const double add_peak = PeakMegabytes();

    // Saving: every picture decoded and written as the package's JPEG.
    ResetPeak();
    start = OwnCpu();
    const PictureWriter write = document::TimelinePictureWriter(line);
    for (int n = 1; n <= line.Count(); ++n) write(n, work + "/" + std::to_string(n) + ".jpg");
    const double save = OwnCpu() - start;
    const double save_peak = PeakMegabytes();

    // Theirs: heif-convert to PNG, cjpeg of the same pictures (as PPM, made
    // outside the timing).
    start = ChildrenCpu();
    for (std::size_t i = 0; i < heics.size(); ++i)
        Shell("heif-convert " + heics[i] + " " + work + "/x.png >/dev/null");
    const double convert = ChildrenCpu() - start;
    double cjpeg = 0;
    for (std::size_t i = 0; i < heics.size(); ++i) {
        Shell("convert " + work + "/x.png " + work + "/x.ppm");  // not timed
        start = ChildrenCpu();
        Shell("cjpeg -quality 80 -sample 2x2 -outfile " + work + "/y.jpg " + work + "/x.ppm");
        cjpeg += ChildrenCpu() - start;
    }
    fs::remove_all(work);

    std::printf("%zu HEIC photos of 12 MP (%zu distinct files, %d entries), processor time:\n",
                heics.size(), made.size(), line.Count());
    std::printf("  add (probe + thumbnails)   %8.2f s   peak %6.0f MB\n", add, add_peak);
    std::printf("  save (decode + JPEG)       %8.2f s   peak %6.0f MB\n", save, save_peak);
    std::printf("  heif-convert to PNG        %8.2f s\n", convert);
    std::printf("  cjpeg -quality 80          %8.2f s\n", cjpeg);
    std::printf("add / heif-convert = %.3f (goal: at most 0.3)\n", add / convert);
    std::printf("save / (heif-convert + cjpeg) = %.3f (goal: at most 1.2)\n",
                save / (convert + cjpeg));
    return 0;
}
