// Page loader benchmarks:
// - a JPEG of 80,000 comment segments, our loader next to djpeg on the same
//   file (goal: at most 2 x djpeg);
// - a 12-megapixel JPEG decoded in full (also with Exif orientation 6, each
//   row put in place turned) and reduced for a 256-pixel thumbnail and a
//   1024-pixel preview (DCT scaling), with djpeg -scale 1/8 beside;
// - after the timings, the peak memory of probing and of loading page by
//   page each of the audit's hostile files, each in a child process.
//
// Times are processor time (user + system): ours measured in this process,
// djpeg's from the finished child processes, so other load on the machine
// does not tip the comparison.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/imaging/process_cpu.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"
#include "tests/imaging/hostile_files.h"

namespace {

using namespace qv::imaging;

// Makes a fresh temporary folder holding three JPEGs: a 4000 x 3000 photo, the same photo with an
// Exif segment, and a small picture behind 80,000 comment segments; the fields keep their paths.
struct Files {
    std::string dir, photo, turned, segments;
    Files() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        photo = dir + "/photo.jpg";
        segments = dir + "/segments.jpg";
        turned = dir + "/turned.jpg";
        const std::string make =
            "convert -size 4000x3000 plasma:fractal -blur 0x1 -quality 92 " + photo;
        // Runs ImageMagick's convert through the shell; without it on the path no benchmark has
        // input, so the program exits.
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "could not make the test picture with convert\n");
            std::exit(1);
        }
        // The photo with an Exif segment asking for orientation 6.
        {
            std::vector<std::uint8_t> bytes = Read(photo);
            const std::uint8_t exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0, 'I', 'I',
                                         42,   0,    8, 0,  0,   0,   1,   0,   0x12, 1, 3,   0,
                                         1,    0,    0, 0,  6,   0,   0,   0,   0,    0, 0,   0};
            // Inserting at offset 2 puts the Exif segment straight after the two-byte
            // start-of-image marker, ahead of every existing segment.
            bytes.insert(bytes.begin() + 2, std::begin(exif), std::end(exif));
            Write(turned, bytes);
        }
        // 80,000 comments of 2 bytes after the start of a small picture.
        Picture small(64, 64);
        small.Fill(40, 120, 200);
        const std::vector<std::uint8_t> plain = EncodeJpeg(small, EncoderParams{});
        // Keeps only the start-of-image marker, so every comment comes before the picture's own
        // segments.
        std::vector<std::uint8_t> file(plain.begin(), plain.begin() + 2);
        // Each comment segment is 6 bytes: the FF FE marker, a length of 4 that counts the two
        // length bytes and the two payload bytes; 80,000 of them add 480,000 bytes.
        for (int i = 0; i < 80000; ++i) file.insert(file.end(), {0xFF, 0xFE, 0, 4, 'q', 'v'});
        file.insert(file.end(), plain.begin() + 2, plain.end());
        Write(segments, file);
    }
    // Reads the whole file in 64 KiB chunks until fread returns 0; aborts only when the file
    // cannot be opened.
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr) std::abort();
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(in);
        return bytes;
    }
    // Aborts when the file cannot be opened or fewer bytes than asked for are written.
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            std::abort();
        std::fclose(out);
    }
    // The error_code overload keeps removal from throwing while the static instance is destroyed
    // at exit.
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Function-local static: the files are made on the first call and removed when the program exits.
const Files& TestFiles() {
    static Files files;
    return files;
}

using qv::bench::ChildrenCpu;
using qv::bench::OwnCpu;

// std::system waits for djpeg, so the children's processor time taken after it returns includes
// that run; a failure marks the benchmark as errored, which drops it from the ratios.
void Djpeg(benchmark::State& state, const std::string& args) {
    const std::string command = "djpeg -outfile /dev/null " + args;
    for (auto _ : state) {
        const double before = ChildrenCpu();
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
        state.SetIterationTime(ChildrenCpu() - before);
    }
}

// Only the load is timed; the placeholder check and DoNotOptimize fall outside the measured span.
template <typename Load>
void Ours(benchmark::State& state, Load load) {
    for (auto _ : state) {
        const double before = OwnCpu();
        LoadedPicture picture = load();
        state.SetIterationTime(OwnCpu() - before);
        if (picture.placeholder) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture);
    }
}

void BM_SegmentsOurs(benchmark::State& state) {
    Ours(state, [] { return LoadPicture(TestFiles().segments, 0); });
}
void BM_SegmentsDjpeg(benchmark::State& state) {
    Djpeg(state, TestFiles().segments);
}
void BM_PhotoFull(benchmark::State& state) {
    Ours(state, [] { return LoadPicture(TestFiles().photo, 0); });
}
void BM_PhotoFullTurned(benchmark::State& state) {
    Ours(state, [] { return LoadPicture(TestFiles().turned, 0); });
}
void BM_PhotoReduced(benchmark::State& state) {
    // The reduced side comes from the Arg values registered below, 256 or 1024.
    const int side = int(state.range(0));
    Ours(state, [side] { return LoadReducedPicture(TestFiles().photo, 0, side); });
}
void BM_PhotoDjpegEighth(benchmark::State& state) {
    Djpeg(state, "-scale 1/8 " + TestFiles().photo);
}

// UseManualTime makes the reported time the processor time given to SetIterationTime; MinTime is
// in seconds.
BENCHMARK(BM_SegmentsOurs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_SegmentsDjpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_PhotoFull)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_PhotoFullTurned)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_PhotoReduced)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK(BM_PhotoDjpegEighth)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// Collects each successful run's time by name for the ratios main prints, then lets the console
// reporter print as usual.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    // Errored runs are left out, so ratio() finds no time for them and prints nothing.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Peak resident memory (MiB) of body run in a child process.
template <typename Body>
double PeakMiB(Body body) {
    // Flushing first keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit skips static destructors, so the child's copy of the Files instance does not
        // delete the shared folder.
        body();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    // Returns -1 when the fork or the wait fails.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    // ru_maxrss is in KiB on Linux, so dividing by 1024 gives MiB.
    return double(usage.ru_maxrss) / 1024.0;
}

void HostileFiles(const std::string& dir) {
    std::printf("\nPeak memory on hostile files (MiB, resident):\n");
    std::printf("%-40s %8s %16s\n", "file", "probe", "pages one by one");
    for (const auto& f : qv::imaging::test::WriteHostileFiles(dir)) {
        const double probe = PeakMiB([&] { benchmark::DoNotOptimize(ProbePictures(f.path)); });
        // Probes to learn the page count, then loads each page in turn, all in one child, so the
        // peak covers the whole sequence.
        const double pages = PeakMiB([&] {
            const std::size_t n = ProbePictures(f.path).size();
            for (std::size_t i = 0; i < n; ++i)
                benchmark::DoNotOptimize(LoadPicture(f.path, int(i)));
        });
        std::printf("%-40s %8.1f %16.1f\n", f.name.c_str(), probe, pages);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TestFiles();  // made before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Matches by prefix because reported names carry suffixes; the trailing slash keeps
    // "BM_PhotoFull/" from matching "BM_PhotoFullTurned/min_time:2.000/manual_time". Returns 0
    // when nothing matches.
    auto time = [&](const char* name) {
        const std::string prefix = std::string(name) + "/";
        for (const auto& [n, t] : reporter.times)
            if (n.rfind(prefix, 0) == 0) return t;
        return 0.0;
    };
    // Prints only when both times exist; for example 30 ms against 20 ms prints 1.500.
    auto ratio = [&](const char* ours, const char* theirs, const char* goal) {
        const double a = time(ours), b = time(theirs);
        if (a > 0 && b > 0) std::printf("%s / %s = %.3f%s\n", ours, theirs, a / b, goal);
    };
    ratio("BM_SegmentsOurs", "BM_SegmentsDjpeg", " (goal: at most 2)");
    ratio("BM_PhotoFullTurned", "BM_PhotoFull", "");
    ratio("BM_PhotoReduced/256", "BM_PhotoFull", "");
    ratio("BM_PhotoReduced/1024", "BM_PhotoFull", "");
    // The hostile files go into the same temporary folder, so they are removed with it at exit.
    HostileFiles(TestFiles().dir);
    benchmark::Shutdown();
    return 0;
}
