// Test and benchmark entry points: one effect drawn at chosen steps between
// two pictures, exactly as `quorvane-fx frames` and `quorvane-fx bench` draw
// them natively, so the page's engine can be compared with the program's.

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/host/fake_host.h"
#include "tools/fx/bench_pictures.h"
#include "transitions/engine.h"
#include "web/wasm/page_show.h"
#include "web/wasm/pixel_order.h"

namespace {

class StillView : public qv::fx::TransitionView {
  public:
    explicit StillView(qv::gdi::Color background) : background_(background) {}
    qv::gdi::Color BackgroundColor() const override { return background_; }
    void LockUpdate() override {}
    void UnlockUpdate() override {}
    void Repaint() override {}
    void PaintFrame(const qv::gdi::Bitmap&) override {}

  private:
    qv::gdi::Color background_;
};

std::vector<qv::gdi::Bitmap> probePictures;
qv::web::CanvasFrame probeFrame;

}  // namespace

extern "C" {

// Keeps the upload buffer's RGBA pixels as probe picture `slot` (0 or 1).
EMSCRIPTEN_KEEPALIVE void qv_probe_picture(int slot, const uint8_t* rgba, int width, int height) {
    if (probePictures.size() < 2) probePictures.resize(2);
    qv::gdi::Bitmap& b = probePictures[static_cast<std::size_t>(slot)];
    b.Resize(width, height);
    for (int y = 0; y < height; ++y)
        qv::web::RgbaRowToBgr(
            rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4, b.Row(y),
            width);
}

// Draws `effect` at `step` from probe picture 0 to 1 (step 0 first, as a
// transition starts) and leaves the frame in the probe pixels.
EMSCRIPTEN_KEEPALIVE int qv_probe_frame(int effect, int step, uint32_t seed, uint32_t background) {
    qv::host::FakeHost host;
    StillView view(qv::gdi::Color{static_cast<uint8_t>(background),
                                  static_cast<uint8_t>(background >> 8),
                                  static_cast<uint8_t>(background >> 16)});
    qv::RandomGenerator random;
    qv::fx::TTransitionEffects engine(view, host, random);
    const qv::gdi::Bitmap& previous = probePictures.at(0);
    engine.SetFrameSize(static_cast<uint32_t>(previous.Width()),
                        static_cast<uint32_t>(previous.Height()));
    engine.PreviousPicture = previous;
    engine.NextPicture = probePictures.at(1);
    engine.Effect = static_cast<qv::fx::TTransitionType>(effect);
    engine.BeginTransition(false);
    random.SetSeed(seed);
    engine.Handle = seed;
    if (step != 0) engine.DrawStep(0);
    engine.DrawStep(step);
    probeFrame.Present(engine.Frame);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_probe_pixels() {
    return probeFrame.Pixels().data();
}

// The median time in milliseconds to draw one frame of `effect` at
// width x height, over `frames` evenly spaced steps of `rounds` transitions.
EMSCRIPTEN_KEEPALIVE double qv_bench_effect(int effect, int width, int height, int frames,
                                            int rounds) {
    static qv::gdi::Bitmap previous, next;
    if (previous.Width() != width || previous.Height() != height) {
        previous.Resize(width, height);
        next.Resize(width, height);
        qv::tool::MakeBenchPictures(previous, next);
    }
    qv::host::FakeHost host;
    StillView view(qv::gdi::Color{0, 0, 0});
    qv::RandomGenerator random(1);
    qv::fx::TTransitionEffects engine(view, host, random);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        engine.SetFrameSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        engine.PreviousPicture = previous;
        engine.NextPicture = next;
        engine.Effect = static_cast<qv::fx::TTransitionType>(effect);
        engine.BeginTransition(false);
        for (int k = 0; k < frames; ++k) {
            const auto step = static_cast<int32_t>(k * 1024 / (frames - 1));
            const double start = emscripten_get_now();
            engine.DrawStep(step);
            times.push_back(emscripten_get_now() - start);
        }
        engine.EndTransition();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // extern "C"
