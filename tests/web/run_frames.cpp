// The native reference for the web page's run frames:
//   qv_web_run_frames PACKAGE WORK_FOLDER WIDTHxHEIGHT T1,T2,... OUT_PREFIX
// plays the package's show in a run view of that size on a clock that moves
// one millisecond per step, as the page's test mode does, and writes the
// frame on screen at each chosen time as OUT_PREFIX<n>.ppm (RGB).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/file_handle.h"
#include "common/package.h"
#include "platform/host/fake_host.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/operations.h"
#include "playback/slideshow_run.h"

namespace {

using namespace qv;

struct LastFrame : playback::ViewPresenter {
    gdi::Bitmap shown;
    void Present(const gdi::Bitmap& bitmap) override { shown = bitmap; }
};

// The package's show as the page holds it: the pictures decoded (an
// undecodable one as the placeholder), the settings as read.
struct PackageWindow : playback::RunWindow {
    SlideshowPackage show;
    std::vector<std::shared_ptr<const imaging::Picture>> pictures;

    int PictureCount() const override { return static_cast<int>(pictures.size()); }
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        return pictures.at(static_cast<size_t>(i));
    }
    int EffectEntryCount() const override { return static_cast<int>(show.effectLines.size()); }
    std::string EffectEntry(int p) const override {
        return show.effectLines.at(static_cast<size_t>(p));
    }
    int ViewTimeSeconds() const override { return show.preferences.viewTime; }
    int DurationMs() const override { return show.preferences.duration; }
    bool RandomEffectOn() const override { return show.preferences.randomEffect; }
    bool ReplayOn() const override { return show.preferences.replay; }
    SlideSettings SlideSettingsAt(int i) const override {
        return show.slides.At(static_cast<size_t>(i));
    }
    std::optional<uint32_t> AutoMotionSeed() const override { return show.slides.autoMotionSeed; }
    void EnterRunState() override {}
    void LeaveRunState() override {}
};

void WritePpm(const gdi::Bitmap& frame, const std::string& path) {
    const std::string head =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.Width()) * 3);
    FileHandle out = FileHandle::Create(path);
    out.WriteAll(head.data(), head.size(), path);
    for (int y = 0; y < frame.Height(); ++y) {
        const uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {  // blue, green, red in the bitmap
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        out.WriteAll(rgb.data(), rgb.size(), path);
    }
    out.Close(path);
}

std::vector<uint32_t> Times(const std::string& text) {
    std::vector<uint32_t> times;
    for (size_t at = 0; at < text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        times.push_back(static_cast<uint32_t>(std::stoul(text.substr(at, comma - at))));
        at = comma + 1;
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PACKAGE WORK_FOLDER WxH T1,T2,... OUT_PREFIX\n", argv[0]);
        return 2;
    }
    try {
        PackageWindow window;
        window.show = ReadPackage(argv[1], argv[2]);
        for (const std::string& path : window.show.pictures) {
            auto loaded = imaging::LoadPictures(path);
            // As the player: a file with no picture to show is the placeholder.
            window.pictures.push_back(std::make_shared<imaging::Picture>(
                loaded.empty() ? imaging::PlaceholderPicture() : std::move(loaded.front().picture)));
        }
        const std::string size = argv[3];
        const int width = std::stoi(size), height = std::stoi(size.substr(size.find('x') + 1));
        const std::vector<uint32_t> times = Times(argv[4]);

        host::FakeHost host;
        LastFrame screen;
        playback::PictureView view(host, screen);
        const uint32_t bg = window.show.preferences.background;
        view.SetBackground(gdi::Color{static_cast<uint8_t>(bg), static_cast<uint8_t>(bg >> 8),
                                      static_cast<uint8_t>(bg >> 16)});
        view.SetClientSize(width, height);
        RandomGenerator random(1);
        playback::SlideshowRun run(window, view, nullptr, host, playback::RunOptions{true, false},
                                   random);
        view.ClearPicture();
        view.Refresh();
        run.StartRun();
        const uint32_t last = *std::max_element(times.begin(), times.end());
        int n = 0;
        for (uint32_t t = 1; t <= last; ++t) {
            host.Advance(1);
            if (std::find(times.begin(), times.end(), t) != times.end())
                WritePpm(screen.shown, std::string(argv[5]) + std::to_string(n++) + ".ppm");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
