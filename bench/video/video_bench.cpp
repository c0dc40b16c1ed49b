// Video export against bare encoding: a 20-slide 1920 x 1080 show (3 s view,
// 1 s transitions, mixed effects, a song) exported to MP4 at 30 frames per
// second, then the same frames piped raw into Debian's ffmpeg with the same
// encoders and settings. Prints both wall times and the show's length.
// Goals: the export within 1.15 x the bare encoding, and faster than the show
// plays.
//
// On a shared machine the wall times carry other people's load: --repeat N
// alternates the two N times and keeps the best of each; the processor times
// are printed too.
//
//   bench_video [--slides N] [--repeat N]

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/video/video_writer.h"
#include "playback/video_export.h"
#include "tests/audio/song_fixtures.h"
#include "transitions/registry.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kFps = 30;

// A photo-like picture: smooth shapes with fine texture, different per slide.
std::shared_ptr<const imaging::Picture> SlidePicture(int index) {
    auto p = std::make_shared<imaging::Picture>(kWidth, kHeight);
    uint32_t noise = 12345u + uint32_t(index);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = p->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            const double u = x / 180.0 + index, v = y / 140.0 - index;
            row[3 * x] =
                uint8_t(std::clamp(int(120 + 90 * std::sin(u) * std::cos(v)) + grain, 0, 255));
            row[3 * x + 1] =
                uint8_t(std::clamp(int(110 + 80 * std::sin(u * 0.7 + v)) + grain, 0, 255));
            row[3 * x + 2] =
                uint8_t(std::clamp(int(130 + 100 * std::cos(v * 1.3 - u)) + grain, 0, 255));
        }
    }
    return p;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time (user and system) of this process or of its waited-for
// children: on a shared machine the wall times carry other people's load.
double CpuSeconds(int who) {
    rusage r{};
    ::getrusage(who, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double LoadAverage() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : 0;
}

struct Cost {
    double wall = 0, cpu = 0;
};

// The same frames, raw, into ffmpeg with the export's encoder settings.
Cost BareEncoding(const playback::ShowContent& show, const std::string& song,
                  const std::string& out) {
    playback::FixedRateShow frames(show, kWidth, kHeight, kFps, 1);
    char length[32];
    std::snprintf(length, sizeof length, "%.3f", frames.LengthMs() / 1000.0);
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " -r " + std::to_string(kFps) + " -i pipe:0 -i '" + song +
        "' -map 0:v -map 1:a -t " + length +
        " -vf scale=out_color_matrix=bt709:out_range=tv -c:v libx264 -preset veryfast -crf " +
        std::to_string(video::DefaultQuality(video::VideoFormat::Mp4)) +
        " -g 300 -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 "
        "-color_range tv -c:a aac -b:a 192k -ar 48000 -ac 2 -movflags +faststart '" +
        out + "'";
    const auto start = Clock::now();
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) throw std::runtime_error("cannot start ffmpeg");
    while (auto frame = frames.NextFrame())
        for (int y = 0; y < kHeight; ++y) std::fwrite(frame->Row(y), 1, size_t(kWidth) * 3, pipe);
    if (::pclose(pipe) != 0) throw std::runtime_error("ffmpeg failed");
    // ffmpeg's own processor time: what encoding the frames costs.
    return {Seconds(start), CpuSeconds(RUSAGE_CHILDREN) - cpu};
}

}  // namespace

int main(int argc, char** argv) {
    int slides = 20, repeat = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--slides") == 0) slides = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::atoi(argv[i + 1]);
    }
    if (slides < 1 || repeat < 1 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: bench_video [--slides N] [--repeat N]\n");
        return 1;
    }
    try {
        test::SongFolder folder;
        test::WaveLayout layout;
        layout.frames = uint64_t(44100) * 4 * uint64_t(slides);
        const std::string song = folder.WriteWav("song.wav", layout);

        std::vector<std::shared_ptr<const imaging::Picture>> pictures;
        for (int i = 0; i < slides; ++i) pictures.push_back(SlidePicture(i));
        playback::ShowContent show;
        show.pictureCount = slides;
        show.pictureAt = [&](int i) { return pictures.at(size_t(i)); };
        for (int effect : {1, 7, 15, 23, 30, 45, 60, 90, 120, 150, 180, 205})
            show.effectLines.push_back(fx::EffectListLine(effect));
        show.preferences.viewTime = 3;
        show.preferences.duration = 1000;
        show.songs = {song};

        playback::VideoExportSettings settings;  // MP4, 1920 x 1080, 30 fps
        Cost ours{1e9, 1e9}, bare{1e9, 1e9};
        for (int r = 0; r < repeat; ++r) {
            const auto start = Clock::now();
            const double cpu = CpuSeconds(RUSAGE_SELF);
            playback::ExportVideo(show, settings, folder.File("export.mp4"));
            ours.wall = std::min(ours.wall, Seconds(start));
            ours.cpu = std::min(ours.cpu, CpuSeconds(RUSAGE_SELF) - cpu);
            const Cost b = BareEncoding(show, song, folder.File("bare.mp4"));
            bare.wall = std::min(bare.wall, b.wall);
            bare.cpu = std::min(bare.cpu, b.cpu);
        }
        const double showSeconds = slides * 4.0;

        std::printf("show: %d slides, %.0f s long, %d frames at %d fps, 1920 x 1080 (best of %d)\n",
                    slides, showSeconds, int(showSeconds * kFps), kFps, repeat);
        std::printf("                                      wall s   frames/s   cpu s\n");
        std::printf("export (render, fit, encode, mux):    %7.2f  %8.1f  %7.2f\n", ours.wall,
                    showSeconds * kFps / ours.wall, ours.cpu);
        std::printf("ffmpeg, the same raw frames piped in: %7.2f  %8.1f  %7.2f\n", bare.wall,
                    showSeconds * kFps / bare.wall, bare.cpu);
        std::printf("export / bare encoding: wall %.3f, cpu %.3f (goal <= 1.15)\n",
                    ours.wall / bare.wall, ours.cpu / bare.cpu);
        std::printf("export / show length:   %.3f (goal < 1)\n", ours.wall / showSeconds);
        std::printf("load average while measured: %.1f on %ld cores\n", LoadAverage(),
                    ::sysconf(_SC_NPROCESSORS_ONLN));
        std::printf("files: export %.1f MB, bare %.1f MB\n",
                    std::filesystem::file_size(folder.File("export.mp4")) / 1e6,
                    std::filesystem::file_size(folder.File("bare.mp4")) / 1e6);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_video: %s\n", e.what());
        return 1;
    }
    return 0;
}
