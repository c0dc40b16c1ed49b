// Picture benchmarks:
// - fitting a 6000 x 4000 picture into a 1920 x 1080 view (Lanczos-3 and
//   nearest pixel), the picture view's most expensive step;
// - decoding a 12-megapixel JPEG and encoding it the way the package writer
//   does, next to libjpeg-turbo's own djpeg and
//   `cjpeg -quality 80 -sample 2x2` on the same file in the same run. The
//   ratios ours / theirs are printed at the end;
// - the cost of colour management: the same 12-megapixel picture written
//   twice by our writer, once plain and once with an embedded Display P3
//   profile (as phones write), decoded; the ratio with / without is printed,
//   in processor time (all threads) and in wall time (the conversion splits
//   a large picture over the cores).
//
// The JPEG figures are processor time (user + system), ours measured in this
// process and theirs from the finished child processes, so that other load
// on the machine does not tip the comparison.
//
// The test picture is made with ImageMagick (a fractal plasma, slightly
// blurred, saved at quality 92: photo-like detail) in a temporary folder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "bench/imaging/process_cpu.h"
#include "platform/imaging/colour_profile.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/operations.h"

namespace {

using namespace qv::imaging;

struct Files {
    std::string dir, jpeg, ppm, ours, theirs, plain, p3;
    Files() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        jpeg = dir + "/photo.jpg";
        ppm = dir + "/photo.ppm";
        ours = dir + "/ours.jpg";
        theirs = dir + "/theirs.jpg";
        const std::string make = "convert -size 4000x3000 plasma:fractal -blur 0x1 -quality 92 " +
                                 jpeg + " && convert " + jpeg + " " + ppm;
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "could not make the test picture with convert\n");
            std::exit(1);
        }
        plain = dir + "/plain.jpg";
        p3 = dir + "/p3.jpg";
        const LoadedPicture photo = LoadPictures(jpeg).at(0);
        WriteJpeg(photo.picture, {}, plain);
        // Display P3 primaries and the sRGB curve, as one APP2 segment.
        const std::vector<std::uint8_t> profile =
            qv::imaging::detail::ProfileFromCodedColours(12, 13);
        EncoderParams with_profile;
        JpegSegment segment{0xE2, {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1}};
        segment.data.insert(segment.data.end(), profile.begin(), profile.end());
        with_profile.segments.push_back(segment);
        WriteJpeg(photo.picture, with_profile, p3);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const Files& TestFiles() {
    static Files files;
    return files;
}

using qv::bench::ChildrenCpu;
using qv::bench::OwnCpu;

void Run(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        const double before = ChildrenCpu();
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
        state.SetIterationTime(ChildrenCpu() - before);
    }
}

void BM_FitLanczos3(benchmark::State& state) {
    const Picture big = Resample(PlaceholderPicture(), 6000, 4000, Filter::kNearest);
    for (auto _ : state) benchmark::DoNotOptimize(Resample(big, 1620, 1080, Filter::kLanczos3));
}
void BM_FitNearest(benchmark::State& state) {
    const Picture big = Resample(PlaceholderPicture(), 6000, 4000, Filter::kNearest);
    for (auto _ : state) benchmark::DoNotOptimize(Resample(big, 1620, 1080, Filter::kNearest));
}

void BM_DecodeOurs(benchmark::State& state) {
    for (auto _ : state) {
        const double before = OwnCpu();
        auto pictures = LoadPictures(TestFiles().jpeg);
        state.SetIterationTime(OwnCpu() - before);
        if (pictures.size() != 1 || pictures[0].placeholder) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pictures);
    }
}
void DecodeOnly(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const double before = OwnCpu();
        auto pictures = LoadPictures(path);
        state.SetIterationTime(OwnCpu() - before);
        if (pictures.size() != 1 || pictures[0].placeholder) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pictures);
    }
}
void BM_DecodePlain(benchmark::State& state) {
    DecodeOnly(state, TestFiles().plain);
}
void BM_DecodeDisplayP3(benchmark::State& state) {
    DecodeOnly(state, TestFiles().p3);
}
// The same in wall time.
void DecodeWall(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto pictures = LoadPictures(path);
        if (pictures.size() != 1 || pictures[0].placeholder) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pictures);
    }
}
void BM_WallDecodePlain(benchmark::State& state) {
    DecodeWall(state, TestFiles().plain);
}
void BM_WallDecodeDisplayP3(benchmark::State& state) {
    DecodeWall(state, TestFiles().p3);
}
void BM_DecodeDjpeg(benchmark::State& state) {
    Run(state, "djpeg -outfile /dev/null " + TestFiles().jpeg);
}
void BM_EncodeOurs(benchmark::State& state) {
    const auto pictures = LoadPictures(TestFiles().jpeg);
    for (auto _ : state) {
        const double before = OwnCpu();
        WriteJpeg(pictures[0].picture, pictures[0].params, TestFiles().ours);
        state.SetIterationTime(OwnCpu() - before);
    }
}
void BM_EncodeCjpeg(benchmark::State& state) {
    Run(state,
        "cjpeg -quality 80 -sample 2x2 -outfile " + TestFiles().theirs + " " + TestFiles().ppm);
}

BENCHMARK(BM_FitLanczos3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitNearest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_DecodePlain)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_DecodeDisplayP3)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_WallDecodePlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_WallDecodeDisplayP3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeDjpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_EncodeCjpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// Remembers each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TestFiles();  // made before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* theirs) {
        double a = 0, b = 0;
        for (const auto& [name, time] : reporter.times) {
            if (name.rfind(ours, 0) == 0) a = time;
            if (name.rfind(theirs, 0) == 0) b = time;
        }
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.3f (goal: at most 1.15)\n", ours, theirs, a / b);
    };
    ratio("BM_DecodeOurs", "BM_DecodeDjpeg");
    ratio("BM_EncodeOurs", "BM_EncodeCjpeg");
    ratio("BM_DecodeDisplayP3", "BM_DecodePlain");  // the cost of the colour conversion
    ratio("BM_WallDecodeDisplayP3", "BM_WallDecodePlain");
    benchmark::Shutdown();
    return 0;
}
