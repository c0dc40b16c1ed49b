// The editor's cost while it only shows its Slideshow page, where the two
// effect previews animate: the main window on the offscreen platform with
// the program's own Qt host, the page in front, the process's CPU time per
// second over 10 s (goal: under 0.03 s/s). Then the same with the window
// minimised, where the previews stop. Prints figures; checks nothing.
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "editor/qt_dialogs.h"
#include "editor/qt_host.h"
#include "editor/slideshow_unit.h"
#include "platform/audio/output.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the event loop for `ms` milliseconds.
void RunFor(int ms) {
    // A loop of its own: quitting the application would close the window.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds per second of the event loop over `seconds`.
double CpuPerSecond(int seconds) {
    const double before = CpuSeconds();
    RunFor(seconds * 1000);
    return (CpuSeconds() - before) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    qv::editor::QtHost host;
    qv::editor::QtDialogs dialogs;
    auto output = qv::audio::OpenSilentOutput([&host] { return host.TickCount(); });
    qv::editor::TSlideshowForm form(
        qv::editor::FormServices{host, dialogs, *output, nullptr, {}, "", "/nonexistent/"});
    form.show();
    // Both previews busy: a browser effect selected and every effect chosen.
    form.PageControl1->setCurrentIndex(2);  // Slideshow
    form.ListBox1->setCurrentRow(40);
    form.ListBox1Click();
    form.EffectButton2Click();
    RunFor(1000);  // start-up settles
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::printf("editor on the Slideshow page: %.4f s CPU per s over %d s (goal < 0.03)\n",
                CpuPerSecond(seconds), seconds);
    form.PageControl1->setCurrentIndex(0);  // Images
    std::printf("editor on the Images page: %.4f s CPU per s over %d s\n", CpuPerSecond(seconds),
                seconds);
    form.PageControl1->setCurrentIndex(2);
    form.showMinimized();
    std::printf("editor minimised: %.4f s CPU per s over %d s\n", CpuPerSecond(seconds), seconds);
    return 0;
}
