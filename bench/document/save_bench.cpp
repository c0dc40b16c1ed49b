// Saving camera photos: `qvtool create` (the editor's save path) of 12-megapixel
// photos at JPEG quality 90, which always re-encode, against the work the
// format fixes, measured in the same run: djpeg + cjpeg of the same files
// (their user time) and two zlib level-9 passes over the saved pictures
// (into the picture container, then into the package). Prints the wall time
// of the save, its processor time and the ratio wall / that work (goal
// <= 0.65 on two cores). Checks nothing.
//   bench_save [COUNT]   (150 by default; photos are made once into the build)

#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ChildrenUser() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6;
}

double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double OwnCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A camera-like photo: gradients, texture and grain, written as PPM for cjpeg.
void WritePhotoPpm(const std::string& path, int seed) {
    const int w = 4000, h = 3000;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    std::vector<uint8_t> row(3 * static_cast<size_t>(w));
    uint32_t noise = static_cast<uint32_t>(seed + 1) * 2654435761u;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            row[3 * x] = static_cast<uint8_t>((x / 16 + y / 40 + seed * 7 + grain) & 0xFF);
            row[3 * x + 1] = static_cast<uint8_t>((y / 12 + (x ^ y) / 64 + seed + grain) & 0xFF);
            row[3 * x + 2] = static_cast<uint8_t>(((x + y) / 28 + seed * 5 + grain) & 0xFF);
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
}

std::vector<std::string> Photos(const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/camera" + std::to_string(i) + ".jpg";
        if (!fs::exists(path)) {
            if (paths.empty() || i % 10 == 0) std::printf("making camera photos (%d)...\n", i);
            std::fflush(stdout);
            WritePhotoPpm(folder + "/photo.ppm", i);
            Shell("cjpeg -quality 90 -outfile '" + path + ".part' '" + folder + "/photo.ppm'");
            fs::rename(path + ".part", path);
        }
        paths.push_back(path);
    }
    fs::remove(folder + "/photo.ppm");
    return paths;
}

// zlib level 9 (window 15, memory level 8) of `bytes`; returns the output.
std::string Deflate9(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 150;
    const std::string folder = QV_BENCH_CAMERA_PHOTOS;
    const std::vector<std::string> photos = Photos(folder, count);
    const std::string work = fs::absolute("bench-save").string();
    fs::remove_all(work);
    fs::create_directories(work + "/root");
    fs::permissions(work + "/root", fs::perms::owner_all);
    std::string list;
    for (const std::string& p : photos) list += " '" + p + "'";

    // The save.
    const double cpuBefore = ChildrenCpu();
    const auto start = Clock::now();
    if (Shell("QUORVANE_ROOT='" + work + "/root' '" QV_QVTOOL_PATH "' create '" + work +
              "/show.qv2'" + list + " >/dev/null") != 0) {
        std::fprintf(stderr, "qvtool create failed\n");
        return 1;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double saveCpu = ChildrenCpu() - cpuBefore;

    // djpeg + cjpeg of the same files.
    const double userBefore = ChildrenUser();
    for (const std::string& p : photos)
        Shell("djpeg -outfile '" + work + "/x.ppm' '" + p + "' && cjpeg -quality 80 -outfile '" +
              work + "/x.jpg' '" + work + "/x.ppm'");
    const double codecs = ChildrenUser() - userBefore;

    // Two level-9 passes over the saved pictures.
    fs::create_directories(work + "/outer");
    fs::create_directories(work + "/saved");
    Shell("'" QV_QVTOOL_PATH "' unpack '" + work + "/show.qv2' '" + work + "/outer' >/dev/null && '" +
          QV_QVTOOL_PATH "' unpack '" + work + "/outer/CompImage.qvt' '" + work + "/saved' >/dev/null");
    std::vector<std::string> saved;
    for (const auto& e : fs::directory_iterator(work + "/saved")) saved.push_back(ReadAll(e.path()));
    const double zlibBefore = OwnCpu();
    std::string inner;
    for (const std::string& bytes : saved) inner += Deflate9(bytes);
    const std::string outer = Deflate9(inner);
    const double zlib = OwnCpu() - zlibBefore;

    const double work9 = codecs + zlib;
    std::printf(
        "%d camera photos (4000x3000, quality 90): save %.2f s wall, %.2f s processor; "
        "djpeg + cjpeg %.2f s user, two zlib level-9 passes %.2f s (package %.0f MB)\n",
        count, wall, saveCpu, codecs, zlib, static_cast<double>(outer.size()) / 1e6);
    std::printf("ratio save wall / (djpeg + cjpeg + two zlib passes) = %.2f (goal <= 0.65)\n",
                wall / work9);
    fs::remove_all(work);
    return 0;
}
