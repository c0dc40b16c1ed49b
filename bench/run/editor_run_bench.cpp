// The editor's run view playing a six-slide show of 1920 x 1080 pictures
// (1 s transitions, 1 s views, mixed effects) with the program's own Qt
// host, on the offscreen platform (or any other QT_QPA_PLATFORM). A frame
// counts as presented when the view widget paints it. Prints the frame gaps
// during transitions, the first transition's largest gap, flashes and the
// CPU time per second. Prints figures; checks nothing.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

#include "bench/run/frame_stats.h"
#include "editor/picture_view_widget.h"
#include "editor/qt_host.h"
#include "playback/slideshow_run.h"

using namespace qv;

namespace {

struct Show : playback::RunWindow {
    std::vector<std::shared_ptr<const imaging::Picture>> pictures;
    bench::ShowLog* log = nullptr;
    QEventLoop* loop = nullptr;
    int PictureCount() const override { return static_cast<int>(pictures.size()); }
    std::shared_ptr<const imaging::Picture> PictureAt(int i) const override {
        log->Phase(true);  // its transition starts right away
        return pictures.at(i);
    }
    int EffectEntryCount() const override { return static_cast<int>(bench::ShowEffects().size()); }
    std::string EffectEntry(int p) const override { return bench::ShowEffects().at(p); }
    int ViewTimeSeconds() const override { return 1; }
    int DurationMs() const override { return 1000; }
    bool RandomEffectOn() const override { return false; }
    bool ReplayOn() const override { return false; }
    void EnterRunState() override {}
    void LeaveRunState() override { loop->quit(); }
};

// Logs every frame the widget paints.
struct PaintLog : QObject {
    editor::PictureViewWidget* widget = nullptr;
    bench::FrameClassifier* classifier = nullptr;
    bench::ShowLog* log = nullptr;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object == widget) {
            const QImage& shown = widget->Shown();
            if (!shown.isNull())
                log->Frame(classifier->Classify(shown.constBits(), shown.width(), shown.height(),
                                                static_cast<int>(shown.bytesPerLine())));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    editor::QtHost host;
    editor::PictureViewWidget widget(host, nullptr);
    widget.resize(1920, 1080);
    widget.show();
    QApplication::processEvents();

    auto pictures = bench::ShowPictures(6, 1920, 1080);
    bench::FrameClassifier classifier(pictures);
    classifier.Prepare(1920, 1080);
    bench::ShowLog log;
    PaintLog paints;
    paints.widget = &widget;
    paints.classifier = &classifier;
    paints.log = &log;
    widget.installEventFilter(&paints);

    QEventLoop loop;
    Show show;
    show.pictures = pictures;
    show.log = &log;
    show.loop = &loop;
    playback::SlideshowRun run(show, widget.View(), nullptr, host);
    run.StartRun();
    widget.View().Engine()->OnTransitionStop = [&] { log.Phase(false); };
    loop.exec();
    log.Finish();
    log.Print("editor run view: six slides of 1920x1080, 1 s transitions, 1 s views");
    return 0;
}
