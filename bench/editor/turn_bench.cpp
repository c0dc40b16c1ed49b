// Turning a 12-megapixel photo in the editor: the time from the Flip Right
// command until the turned picture is ready to show (the strip's thumbnail of
// the turned entry made and its size caption changed), the longest the event
// loop waited meanwhile, and the time the run or a save then needs to have
// the full turned picture. Measured for the first turn at once after adding
// and a moment after selecting a picture (nothing decoded in full yet), for a
// turn of a picture whose full decode is at hand (after a dialog looked at
// it), and as the median of eight turns in a row with nothing asked of the
// full picture between them. Prints figures; checks nothing. The photo is
// generated once into the build folder.

#include <QApplication>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/document/photo_set.h"
#include "editor/editor_dialogs.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"
#include "platform/audio/output.h"
#include "platform/host/fake_host.h"

using namespace qv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string LoadAverage() {
    std::string line;
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, line);
    return line;
}

struct Dialogs : editor::EditorDialogs {
    std::vector<std::string> open;
    std::optional<int32_t> ChooseColor(int32_t) override { return std::nullopt; }
    std::vector<std::string> OpenFiles(const editor::FileDialogSetup&) override { return open; }
    std::optional<std::string> SaveFile(const editor::FileDialogSetup&) override {
        return std::nullopt;
    }
    void ShowWarning(const std::string&, const std::string&) override {}
    editor::SaveChangesAnswer AskSaveChanges() override {
        return editor::SaveChangesAnswer::kDiscard;
    }
    void ShowModal(QDialog&) override {}
};

// Paints the strip and waits until every thumbnail it asked for is back.
void Settle(editor::ThumbStrip& strip) {
    strip.viewport()->grab();
    while (strip.PendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    strip.viewport()->grab();
}

// The largest wall-clock time between two turns of the event loop.
class LoopGaps {
  public:
    LoopGaps() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }
    void Start() {
        largest_ = 0;
        last_ = Clock::now();
        timer_.start();
    }
    double Stop() {
        timer_.stop();
        Turn();
        return largest_;
    }

  private:
    void Turn() {
        const auto now = Clock::now();
        largest_ = std::max(largest_, Ms(now - last_));
        last_ = now;
    }
    QTimer timer_;
    Clock::time_point last_;
    double largest_ = 0;
};

struct TurnFigures {
    double shown = 0;    // command until the turned thumbnail is on the strip
    double gap = 0;      // longest event-loop wait meanwhile
    double full = 0;     // then until the full turned picture is at hand
};

// One Flip Right; with `full`, the full turned picture is then asked for too.
TurnFigures TurnOnce(editor::TSlideshowForm& form, LoopGaps& gaps, bool full) {
    TurnFigures f;
    gaps.Start();
    const auto start = Clock::now();
    form.btnFlipRightClick();
    Settle(*form.ThumbStrip1);
    f.shown = Ms(Clock::now() - start);
    f.gap = gaps.Stop();
    if (!full) return f;
    const auto fullStart = Clock::now();
    form.TimeLine().PictureAt(form.TimeLine().Current());
    f.full = Ms(Clock::now() - fullStart);
    return f;
}

void Print(const char* what, const TurnFigures& f) {
    std::printf("%s: shown after %.1f ms (largest event-loop gap %.1f ms); full turned picture "
                "%.1f ms later\n",
                what, f.shown, f.gap, f.full);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string pattern = (fs::temp_directory_path() / "qvturn-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    ::setenv("QUORVANE_ROOT", (dir + "/root").c_str(), 1);
    fs::create_directories(dir + "/root");
    const std::string photo = bench::LargePhoto(QV_BENCH_PHOTOS, 4000, 3000);

    QApplication app(argc, argv);
    host::FakeHost host;
    Dialogs dialogs;
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([&host] { return host.TickCount(); });
    editor::TSlideshowForm form(
        editor::FormServices{host, dialogs, *output, nullptr, {}, "/opt/q/Quorvane",
                             "/nonexistent/"});
    form.resize(1024, 700);
    form.show();
    QApplication::processEvents();
    LoopGaps gaps;

    dialogs.open = {photo, photo};
    form.btnOpenImageClick();
    Settle(*form.ThumbStrip1);

    std::printf("12-megapixel JPEG (4000 x 3000), Flip Right from the command until the turned "
                "thumbnail shows\n");
    Print("first turn, at once after adding", TurnOnce(form, gaps, true));

    // A user looks at the entry before turning it: the strip's workers have
    // done what selecting it started.
    form.TimeLine().Select(0);
    form.ThumbStrip1ImageSelect(0);
    form.ThumbStrip1->Workers().WaitIdle();
    Print("first turn of a picture selected a moment before", TurnOnce(form, gaps, true));

    form.Picture();  // what a picture dialog does: the working picture decoded
    const TurnFigures decoded = TurnOnce(form, gaps, true);
    Print("turn with the full picture decoded", decoded);

    std::vector<TurnFigures> row;
    for (int i = 0; i < 8; ++i) row.push_back(TurnOnce(form, gaps, false));
    auto median = [&](double TurnFigures::*field) {
        std::vector<double> v;
        for (const TurnFigures& f : row) v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        return (v[3] + v[4]) / 2;
    };
    std::printf("median of 8 turns in a row: shown after %.1f ms (largest event-loop gap %.1f ms)\n",
                median(&TurnFigures::shown), median(&TurnFigures::gap));
    std::printf("(load average while measuring: %s)\n", LoadAverage().c_str());
    form.close();
    fs::remove_all(dir);
    return 0;
}
