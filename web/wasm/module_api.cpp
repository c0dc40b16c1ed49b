// The functions the page calls. One show per page; every call that can fail
// reports through the page's message box instead of throwing into script.

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "web/wasm/page_show.h"

namespace {

std::unique_ptr<qv::web::PageShow> show;
qv::web::ShowSettings pending;
std::vector<uint8_t> upload;  // the page writes a decoded picture here

template <typename F>
int Guard(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        EM_ASM({ Module.showMessage(UTF8ToString($0)); }, e.what());
    }
    return -1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qv_settings(int viewTime, int durationMs, int randomEffect, int replay,
                                      int pictureCount) {
    pending = qv::web::ShowSettings{};
    pending.viewTimeSeconds = viewTime;
    pending.durationMs = durationMs;
    pending.randomEffect = randomEffect != 0;
    pending.replay = replay != 0;
    pending.pictureCount = pictureCount;
}

EMSCRIPTEN_KEEPALIVE void qv_add_effect_line(const char* line) {
    pending.effectLines.emplace_back(line);
}

// Picture index's own settings: -1 (or for ease, motion: 0) where it has
// none; ease 1 linear, 2 smooth; motion the start then the end frame.
EMSCRIPTEN_KEEPALIVE void qv_slide(int index, int viewTenths, int effect, int durationMs,
                                   int ease, int hasMotion, double sx, double sy, double sw,
                                   double sh, double ex, double ey, double ew, double eh) {
    qv::SlideSettings s;
    if (viewTenths >= 0) s.viewTenths = viewTenths;
    if (effect >= 0) s.effect = effect;
    if (durationMs >= 0) s.durationMs = durationMs;
    if (ease == 1) s.ease = qv::Ease::kLinear;
    if (ease == 2) s.ease = qv::Ease::kSmooth;
    if (hasMotion) s.motion = qv::Motion{{sx, sy, sw, sh}, {ex, ey, ew, eh}};
    pending.slides.Set(static_cast<std::size_t>(index), std::move(s));
}

EMSCRIPTEN_KEEPALIVE void qv_auto_motion(uint32_t seed) {
    pending.slides.autoMotionSeed = seed;
}

// Background as the package stores it: red in the low byte.
EMSCRIPTEN_KEEPALIVE int qv_create(uint32_t background) {
    return Guard([&] {
        show = std::make_unique<qv::web::PageShow>(
            pending,
            qv::gdi::Color{static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 8),
                           static_cast<uint8_t>(background >> 16)});
        return 0;
    });
}

// A buffer of width x height RGBA pixels for the page to fill.
EMSCRIPTEN_KEEPALIVE uint8_t* qv_upload_buffer(int width, int height) {
    upload.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return upload.data();
}

EMSCRIPTEN_KEEPALIVE int qv_set_picture(int index, int width, int height) {
    return Guard([&] {
        show->SetPicture(index, upload.data(), width, height);
        upload = {};
        return 0;
    });
}

EMSCRIPTEN_KEEPALIVE int qv_set_placeholder(int index) {
    return Guard([&] {
        show->SetPlaceholder(index);
        return 0;
    });
}

EMSCRIPTEN_KEEPALIVE void qv_release_picture(int index) {
    show->ReleasePicture(index);
}
EMSCRIPTEN_KEEPALIVE int qv_has_picture(int index) {
    return show->HasPicture(index);
}

EMSCRIPTEN_KEEPALIVE int qv_resize(int width, int height) {
    return Guard([&] {
        show->Resize(width, height);
        return 0;
    });
}

EMSCRIPTEN_KEEPALIVE int qv_show_still(int index) {
    return Guard([&] {
        show->ShowStill(index);
        return 0;
    });
}

EMSCRIPTEN_KEEPALIVE int qv_play() {
    return Guard([&] {
        show->Play();
        return 0;
    });
}

EMSCRIPTEN_KEEPALIVE int qv_key(int key) {
    return Guard([&] {
        show->Key(static_cast<char>(key));
        return 0;
    });
}

// One animation frame at the page's clock; 1 when the canvas needs a copy.
EMSCRIPTEN_KEEPALIVE int qv_frame(uint32_t now) {
    return Guard([&] {
        show->AdvanceTo(now);
        return show->Frame().TakeChanged() ? 1 : 0;
    });
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_pixels() {
    return show->Frame().Pixels().data();
}
EMSCRIPTEN_KEEPALIVE int qv_pixels_width() {
    return show->Frame().Width();
}
EMSCRIPTEN_KEEPALIVE int qv_pixels_height() {
    return show->Frame().Height();
}
EMSCRIPTEN_KEEPALIVE int qv_running() {
    return show->Running();
}
EMSCRIPTEN_KEEPALIVE int qv_slide_number() {
    return show->SlideNumber();
}
EMSCRIPTEN_KEEPALIVE int qv_effect_running() {
    return show->EffectRunning();
}
EMSCRIPTEN_KEEPALIVE int qv_current_effect() {
    return show->CurrentEffect();
}

}  // extern "C"
