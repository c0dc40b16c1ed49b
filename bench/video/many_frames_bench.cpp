// Pictures taken from many-frame files, as `qvtool create` and the editor's
// saving take them: every frame or page probed once, then each one loaded
// and written as JPEG in order. Prints the time for 1000 and 4000 frames of
// a 32 x 32 MP4 and pages of a 32 x 32 TIFF (files made once with Debian's
// ffmpeg and ImageMagick into the build folder). A video gives at most 1000
// evenly spaced frames, so its 4000-frame file takes 1000.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/document/picture_adder.h"
#include "editor/document/timeline_files.h"
#include "platform/video/video_reader.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& kind, int frames) {
    const fs::path folder = fs::temp_directory_path() / "qv-bench-many-frames";
    fs::create_directories(folder);
    const std::string path =
        (folder / (std::to_string(frames) + (kind == "mp4" ? ".mp4" : ".tif"))).string();
    if (fs::exists(path)) return path;
    const std::string n = std::to_string(frames);
    const std::string command =
        kind == "mp4"
            ? "ffmpeg -v error -y -f lavfi -i testsrc=size=32x32:rate=25 -frames:v " + n +
                  " -c:v libx264 -pix_fmt yuv420p '" + path + "'"
            : "convert -size 32x32 xc:red -duplicate " + std::to_string(frames - 1) +
                  " -compress lzw '" + path + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + path);
    return path;
}

void TakeEveryPicture(benchmark::State& state, const std::string& kind) {
    qv::video::RegisterVideoFormats();
    const std::string path = Fixture(kind, int(state.range(0)));
    const std::string out = (fs::temp_directory_path() / "qv-bench-many-frames/out.jpg").string();
    for (auto _ : state) {
        qv::document::Timeline timeline;
        std::vector<std::string> names;
        const qv::document::AddedFile file = qv::document::ReadAddedFile(path, "", 0, 0);
        const int count = qv::document::AppendAddedFile(timeline, file, names);
        const qv::PictureWriter write = qv::document::TimelinePictureWriter(timeline);
        for (int n = 1; n <= count; ++n) write(n, out);
        state.counters["pictures"] = count;
    }
}

void Mp4Frames(benchmark::State& state) {
    TakeEveryPicture(state, "mp4");
}
void TiffPages(benchmark::State& state) {
    TakeEveryPicture(state, "tiff");
}

BENCHMARK(Mp4Frames)->Arg(1000)->Arg(4000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(TiffPages)->Arg(1000)->Arg(4000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
