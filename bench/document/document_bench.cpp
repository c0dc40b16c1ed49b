// A large slideshow in the editor: distinct generated 12-megapixel JPEG
// photos (some with an Exif orientation) added through the window, the strip
// scrolled end to end, the pictures run through, the slideshow saved and
// opened again, a 108-megapixel picture turned and the picture dialogs
// (Full Screen, Colour Correction, Add Text) opened and closed on it. Prints,
// beside djpeg (and cjpeg) of the same files in the same run, the time of each step, the
// peak memory during each and the largest gap between event-loop turns.
// Checks nothing. `bench_document [COUNT]` (500 by default) takes fewer
// photos for a quick look; the photos are generated once into the build
// folder.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/document/photo_set.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/editor_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"
#include "platform/audio/output.h"
#include "platform/host/fake_host.h"

using namespace qv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Peak resident memory since the last reset, in megabytes.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

std::string LoadAverage() {
    std::string line;
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, line);
    return line;
}

double Shell(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return Seconds(Clock::now() - start);
}

// The time the calling thread has run, in seconds.
double ThreadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The largest time between two turns of the event loop while it runs: on
// the wall clock, and in the event loop's own running time (on a machine
// shared with other work, the wall-clock gap also holds the time the
// thread waited for a core).
class LoopGaps {
  public:
    LoopGaps() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }
    void Start() {
        largest_ = largestCpu_ = 0;
        last_ = Clock::now();
        lastCpu_ = ThreadSeconds();
        timer_.start();
    }
    void Stop() {
        timer_.stop();
        Turn();
    }
    double WallMs() const { return largest_ * 1000; }
    double CpuMs() const { return largestCpu_ * 1000; }

  private:
    void Turn() {
        const auto now = Clock::now();
        const double cpu = ThreadSeconds();
        largest_ = std::max(largest_, Seconds(now - last_));
        largestCpu_ = std::max(largestCpu_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
    }
    QTimer timer_;
    Clock::time_point last_;
    double lastCpu_ = 0;
    double largest_ = 0, largestCpu_ = 0;
};

struct Dialogs : editor::EditorDialogs {
    std::vector<std::string> open;
    std::optional<std::string> save;
    std::optional<int32_t> ChooseColor(int32_t) override { return std::nullopt; }
    std::vector<std::string> OpenFiles(const editor::FileDialogSetup&) override { return open; }
    std::optional<std::string> SaveFile(const editor::FileDialogSetup&) override { return save; }
    void ShowWarning(const std::string&, const std::string&) override {}
    // The benchmark opens a package over its own work: nothing is kept.
    editor::SaveChangesAnswer AskSaveChanges() override {
        return editor::SaveChangesAnswer::kDiscard;
    }
    // What a picture dialog does while open: nothing by default; the
    // dialog steps show it, let it paint and close it as a user would.
    std::function<void(QDialog&)> whileOpen;
    void ShowModal(QDialog& dialog) override {
        if (!whileOpen) return;
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        dialog.open();
        QTimer::singleShot(300, &dialog, [&] { whileOpen(dialog); });
        loop.exec();
    }
};

void Settle(editor::ThumbStrip& strip) {
    strip.viewport()->grab();
    while (strip.PendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int count = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 500;
    std::string pattern = (fs::temp_directory_path() / "qvbench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    ::setenv("QUORVANE_ROOT", (dir + "/root").c_str(), 1);
    fs::create_directories(dir + "/root");

    const std::vector<std::string> photos = bench::PhotoSet(QV_BENCH_PHOTOS, count);
    const std::string large = bench::LargePhoto(QV_BENCH_PHOTOS, 12000, 9000);
    {
        std::ofstream list(dir + "/list");
        for (const std::string& p : photos) list << p << "\n";
    }

    // The references: the libjpeg tools on the same files, one at a time.
    std::printf("timing djpeg and cjpeg on %d photos...\n", count);
    std::fflush(stdout);
    const double djpeg =
        Shell("while read f; do djpeg -outfile /dev/null \"$f\"; done < " + dir + "/list");
    const double both = Shell("while read f; do djpeg -outfile " + dir + "/x.ppm \"$f\" && " +
                              "cjpeg -quality 80 -sample 2x2 -outfile " + dir + "/x.jpg " + dir +
                              "/x.ppm; done < " + dir + "/list");

    QApplication app(argc, argv);
    host::FakeHost host;
    Dialogs dialogs;
    editor::TTextForm textForm;
    editor::TCommonColorForm colorForm;
    editor::TFullScreenForm fullScreenForm;
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([&host] { return host.TickCount(); });
    editor::TSlideshowForm form(editor::FormServices{host,
                                                     dialogs,
                                                     *output,
                                                     nullptr,
                                                     {},
                                                     "/opt/q/Quorvane",
                                                     "/nonexistent/",
                                                     &textForm,
                                                     &colorForm,
                                                     &fullScreenForm});
    form.resize(1024, 700);
    form.show();
    QApplication::processEvents();
    editor::ThumbStrip& strip = *form.ThumbStrip1;
    LoopGaps gaps;

    // Adding: the call returns when every file is in with its thumbnail.
    dialogs.open = photos;
    ResetPeak();
    gaps.Start();
    auto start = Clock::now();
    form.btnOpenImageClick();
    const double add = Seconds(Clock::now() - start);
    gaps.Stop();
    const double addGap = gaps.WallMs(), addGapCpu = gaps.CpuMs();
    const double addPeak = PeakMegabytes();
    const int thumbs = strip.CachedThumbnails();

    // Scrolling the strip from one end to the other, a page at a time.
    ResetPeak();
    start = Clock::now();
    QScrollBar* bar = strip.horizontalScrollBar();
    for (int v = 0;; v += bar->pageStep()) {
        bar->setValue(std::min(v, bar->maximum()));
        Settle(strip);
        if (v >= bar->maximum()) break;
    }
    const double scroll = Seconds(Clock::now() - start);
    const double scrollPeak = PeakMegabytes();

    // Running: every picture in turn, the shown one and the next held, as the
    // run view holds them.
    ResetPeak();
    start = Clock::now();
    {
        std::shared_ptr<const imaging::Picture> shown, next = form.TimeLine().PictureAt(0);
        for (int i = 0; i < form.TimeLine().Count(); ++i) {
            shown = next;
            next = i + 1 < form.TimeLine().Count() ? form.TimeLine().PictureAt(i + 1) : nullptr;
        }
    }
    const double run = Seconds(Clock::now() - start);
    const double runPeak = PeakMegabytes();

    // Saving and opening again.
    const std::string package = dir + "/show.qv2";
    dialogs.save = package;
    ResetPeak();
    start = Clock::now();
    form.bt_SaveSlideshowClick();
    const double save = Seconds(Clock::now() - start);
    const double savePeak = PeakMegabytes();
    const double size = fs::exists(package) ? double(fs::file_size(package)) : 0;

    form.bt_NewSlideshowClick();
    ResetPeak();
    start = Clock::now();
    form.LoadSlideshow(package);
    const double open = Seconds(Clock::now() - start);
    const double openPeak = PeakMegabytes();
    const int opened = form.TimeLine().Count();

    // Turning a 108-megapixel picture.
    form.bt_NewSlideshowClick();
    dialogs.open = {large};
    form.btnOpenImageClick();
    ResetPeak();
    gaps.Start();
    start = Clock::now();
    form.btnFlipLeftClick();
    const double flip = Seconds(Clock::now() - start);
    gaps.Stop();
    const double flipGap = gaps.WallMs(), flipGapCpu = gaps.CpuMs();
    const double flipPeak = PeakMegabytes();

    // The picture dialogs on the turned 108-megapixel picture: each opened,
    // painted and closed; the Add Text dialog writes its text.
    struct DialogStep {
        const char* name;
        void (editor::TSlideshowForm::*open)();
        std::function<void(QDialog&)> close;
    };
    const DialogStep steps[] = {
        {"open and close Full Screen", &editor::TSlideshowForm::bt_FullScreenClick,
         [](QDialog& d) { d.reject(); }},
        {"open and cancel Colour Correction", &editor::TSlideshowForm::bt_ColorCorrectionClick,
         [&](QDialog&) { colorForm.bt_CancelClick(); }},
        {"open, set and accept Colour Correction", &editor::TSlideshowForm::bt_ColorCorrectionClick,
         [&](QDialog&) {
             colorForm.tb_Brightness->setValue(20);
             QApplication::processEvents();
             colorForm.bt_AcceptCommonColorClick();
         }},
        {"open and cancel Add Text", &editor::TSlideshowForm::btnTextClick,
         [&](QDialog&) { textForm.bt_CancelClick(); }},
        {"open Add Text and accept its text", &editor::TSlideshowForm::btnTextClick,
         [&](QDialog&) { textForm.bt_AcceptTextClick(); }},
    };
    std::vector<std::string> dialogLines;
    for (const DialogStep& step : steps) {
        dialogs.whileOpen = step.close;
        gaps.Start();
        start = Clock::now();
        (form.*step.open)();
        const double took = Seconds(Clock::now() - start);
        gaps.Stop();
        char line[200];
        std::snprintf(line, sizeof line,
                      "%s on a 108-megapixel picture: %.2f s, largest event-loop gap %.0f ms "
                      "(%.0f ms running)",
                      step.name, took, gaps.WallMs(), gaps.CpuMs());
        dialogLines.push_back(line);
    }
    dialogs.whileOpen = nullptr;

    std::printf("djpeg of %d photos: %.2f s; djpeg + cjpeg: %.2f s\n", count, djpeg, both);
    std::printf(
        "add until every thumbnail shows: %.2f s (%.2f x djpeg), %d thumbnails, "
        "peak %.0f MB, largest event-loop gap %.0f ms (%.0f ms running)\n",
        add, add / djpeg, thumbs, addPeak, addGap, addGapCpu);
    std::printf("scroll the strip end to end: %.2f s, peak %.0f MB\n", scroll, scrollPeak);
    std::printf("run through every picture: %.2f s, peak %.0f MB\n", run, runPeak);
    std::printf("save: %.2f s (%.2f x djpeg + cjpeg), peak %.0f MB, package %.0f MB\n", save,
                save / both, savePeak, size / 1e6);
    std::printf("open until the strip is full: %.2f s (%.2f x djpeg), %d entries, peak %.0f MB\n",
                open, open / djpeg, opened, openPeak);
    std::printf(
        "turn a 108-megapixel picture: %.2f s, largest event-loop gap %.0f ms "
        "(%.0f ms running), peak %.0f MB\n",
        flip, flipGap, flipGapCpu, flipPeak);
    for (const std::string& line : dialogLines) std::printf("%s\n", line.c_str());
    std::printf("(load average while measuring: %s)\n", LoadAverage().c_str());
    form.close();
    fs::remove_all(dir);
    return 0;
}
