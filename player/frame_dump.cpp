/*
 * Writes a single transition frame to a file for comparing players. The constructor parses
 * QUORVANE_FRAME_DUMP once. Check, polled on every loop turn, acts on the first turn the engine
 * runs and then disarms itself.
 */
#include "player/frame_dump.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_handle.h"

namespace qv::player {

FrameDump::FrameDump() {
    const char* setting = std::getenv("QUORVANE_FRAME_DUMP");
    if (!setting) return;
    const std::string text = setting;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return;
    // "250:/tmp/f.ppm" gives step 250 and that file; ":f" or a setting without a colon leaves the
    // dump off.
    step_ = std::atoi(text.substr(0, colon).c_str());
    file_ = text.substr(colon + 1);
    wanted_ = step_ >= 0 && step_ <= 1024 && !file_.empty();
}

void FrameDump::Check(playback::PictureView& view) {
    fx::TTransitionEffects* engine = view.Engine();
    if (!wanted_ || !engine || !engine->Running) return;
    // Cleared before drawing, so a throw while writing does not repeat the dump on later turns.
    wanted_ = false;
    engine->DrawStep(step_);
    const gdi::Bitmap& frame = engine->Frame;
    const std::string head =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.Width()) * 3);
    FileHandle out = FileHandle::Create(file_);
    out.WriteAll(head.data(), head.size(), file_);
    for (int y = 0; y < frame.Height(); ++y) {
        const uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {  // the bitmap holds blue, green, red
            // Bytes 0x10 0x20 0x30 (blue, green, red) are written 0x30 0x20 0x10, the red, green,
            // blue order PPM wants.
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        out.WriteAll(rgb.data(), rgb.size(), file_);
    }
    out.Close(file_);
}

}  // namespace qv::player
