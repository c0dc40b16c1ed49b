// Packing and unpacking ~100 MB of JPEG-like data against plain zlib level 9
// on the same bytes. The figures to read are the ratios: PackFiles against
// zlib's deflate, UnpackFiles against zlib's inflate.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/container.h"

namespace {

// A Fixture is built on the first Data() call and lives until program exit, when its destructor
// removes the whole temporary folder. It keeps 25 generated files both on disk and in memory. The
// zlib benchmarks read the in-memory copies, and the container benchmarks read the files, so both
// pairs see the same bytes. SetBytes reports 100 MiB per iteration, so the throughput figures of
// each pair compare directly.
constexpr size_t kFileSize = 4 * 1024 * 1024;
constexpr int kFiles = 25;  // 100 MiB in all

// Looks like JPEG data to deflate: mostly high-entropy bytes with short
// repeats and runs, so level 9 works hard and gains little.
std::vector<uint8_t> JpegLike(size_t n, unsigned seed) {
    // Seeding with the file index makes every file different but the same from run to run.
    std::mt19937 gen(seed);
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t r = gen();
        // Per byte, a low byte of r below 20 (20 of 256) copies a byte 1 to 8 places back, and
        // only from i = 8 on, so the index stays in range. A low byte of 20 to 23 writes zero; the
        // rest take bits 16 to 23 of r.
        if ((r & 0xff) < 20 && i >= 8)
            data[i] = data[i - 1 - (r >> 8) % 8];
        else if ((r & 0xff) < 24)
            data[i] = 0;
        else
            data[i] = static_cast<uint8_t>(r >> 16);
    }
    return data;
}

struct Fixture {
    std::string dir;
    std::vector<std::string> files;
    std::vector<std::vector<uint8_t>> data;

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable buffer.
        dir = ::mkdtemp(pattern.data());
        for (int i = 0; i < kFiles; ++i) {
            data.push_back(JpegLike(kFileSize, i));
            files.push_back(dir + "/" + std::to_string(i + 1) + "_Image.jpg");
            std::ofstream(files.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(data.back().data()), kFileSize);
        }
        std::filesystem::create_directory(dir + "/out");
        // c.qvt is packed once here so BM_UnpackFiles times only unpacking; BM_PackFiles writes
        // bench.qvt and leaves it alone.
        qv::PackFiles(files, dir + "/c.qvt");
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void BM_PackFiles(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) qv::PackFiles(f.files, f.dir + "/bench.qvt");
    SetBytes(state);
}

void BM_Zlib9Deflate(benchmark::State& state) {
    Fixture& f = Data();
    // compressBound of one file's size fits the worst case of any of them, so one buffer serves
    // all 25.
    std::vector<uint8_t> out(compressBound(kFileSize));
    for (auto _ : state) {
        for (const auto& d : f.data) {
            // compress2 overwrites size with the output length, so it is reset to the buffer size
            // before each call.
            uLongf size = out.size();
            compress2(out.data(), &size, d.data(), d.size(), 9);
            benchmark::DoNotOptimize(size);
        }
    }
    SetBytes(state);
}

void BM_UnpackFiles(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) qv::UnpackFiles(f.dir + "/c.qvt", f.dir + "/out");
    SetBytes(state);
}

void BM_ZlibInflate(benchmark::State& state) {
    Fixture& f = Data();
    // The inputs are compressed outside the timed loop and trimmed to their real length, so
    // uncompress gets exact input.
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& d : f.data) {
        std::vector<uint8_t> out(compressBound(kFileSize));
        uLongf size = out.size();
        compress2(out.data(), &size, d.data(), d.size(), 9);
        out.resize(size);
        packed.push_back(std::move(out));
    }
    std::vector<uint8_t> out(kFileSize);
    for (auto _ : state) {
        for (const auto& p : packed) {
            uLongf size = out.size();
            uncompress(out.data(), &size, p.data(), p.size());
            benchmark::DoNotOptimize(size);
        }
    }
    SetBytes(state);
}

// Each iteration handles all 100 MiB, so a few fixed iterations are enough.
BENCHMARK(BM_Zlib9Deflate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PackFiles)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
