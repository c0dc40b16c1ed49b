// Song figures: how long probing a 10-minute song takes (MP3 with constant
// and variable bit rate, with and without a VBR header, and WAV), and the
// CPU share of playing an MP3 through the silent device (decoding, conversion
// to the output rate and volume), as a percentage of one core.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/audio/media_player.h"
#include "platform/audio/output.h"
#include "platform/audio/probe.h"
#include "platform/audio/wave_volume.h"
#include "tests/audio/song_fixtures.h"

namespace {

using qv::test::Content;
using qv::test::SongFolder;
using qv::test::WaveLayout;

constexpr uint64_t kSeconds = 600;

// The songs, made once: a 10-minute stereo wave file and three MP3s from it.
struct Songs {
    SongFolder folder;
    std::string wav, cbr, vbr, vbrNoHeader;
    Songs() {
        std::fprintf(stderr, "making 10-minute songs with lame...\n");
        wav = folder.WriteWav(
            "song.wav", WaveLayout{44100, 2, 16, false, 44100 * kSeconds, Content::ToneThenNoise});
        cbr = folder.EncodeMp3("cbr.mp3", wav, "-b 128");
        vbr = folder.EncodeMp3("vbr.mp3", wav, "-V 4");
        vbrNoHeader = folder.EncodeMp3("vbr_no_header.mp3", wav, "-V 4 -t");
    }
};
const Songs& TheSongs() {
    static Songs songs;
    return songs;
}

void Probe(benchmark::State& state, const std::string& path) {
    uint32_t length = 0;
    for (auto _ : state) {
        auto ms = qv::audio::ProbeSongLength(path);
        if (!ms) state.SkipWithError("probe failed");
        length = ms.value_or(0);
        benchmark::DoNotOptimize(length);
    }
    state.counters["length_ms"] = length;
}

void BM_ProbeMp3Cbr(benchmark::State& state) {
    Probe(state, TheSongs().cbr);
}
void BM_ProbeMp3Vbr(benchmark::State& state) {
    Probe(state, TheSongs().vbr);
}
void BM_ProbeMp3VbrNoHeader(benchmark::State& state) {
    Probe(state, TheSongs().vbrNoHeader);
}
void BM_ProbeWav(benchmark::State& state) {
    Probe(state, TheSongs().wav);
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Plays the whole 10-minute MP3 on the silent device, the clock moving one
// second per song-timer tick; the CPU time it takes against the 600 s the
// song lasts is the share of one core that playing costs.
void BM_PlayMp3Silent(benchmark::State& state) {
    const std::string& path = state.range(0) ? TheSongs().vbr : TheSongs().cbr;
    qv::SetWaveVolume(4000u | (4000u << 16));
    const double cpuBefore = CpuSeconds();
    for (auto _ : state) {
        uint32_t now = 0;
        auto output = qv::audio::OpenSilentOutput([&] { return now; }, 48000);
        qv::audio::MediaPlayer player(*output);
        player.SetFileName(path);
        player.Open();
        player.Play();
        while (player.Position() < player.Length()) now += 1000;
    }
    const double cpu = CpuSeconds() - cpuBefore;
    state.counters["core_percent"] =
        100.0 * cpu / (static_cast<double>(state.iterations()) * kSeconds);
}

BENCHMARK(BM_ProbeMp3Cbr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeMp3Vbr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeMp3VbrNoHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayMp3Silent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
