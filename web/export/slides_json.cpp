#include <algorithm>
#include <cmath>
#include <string>

#include "web/export/page_export.h"

namespace qv::web {

namespace {

// A fraction as a JSON number that reads back as the same double.
std::string Number(double value) {
    return std::isfinite(value) ? FormatFraction(value) : "0";
}

std::string RectNumbers(const FrameRect& r) {
    return Number(r.x) + "," + Number(r.y) + "," + Number(r.w) + "," + Number(r.h);
}

std::string SlideObject(const SlideSettings& s) {
    std::string out = "{";
    const auto field = [&](const std::string& key, const std::string& value) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += key;
        out += "\":";
        out += value;
    };
    if (s.viewTenths) field("view", std::to_string(*s.viewTenths));
    if (s.effect) field("effect", std::to_string(*s.effect));
    if (s.durationMs) field("duration", std::to_string(*s.durationMs));
    if (s.motion) {
        std::string frames = RectNumbers(s.motion->start);
        frames += ',';
        frames += RectNumbers(s.motion->end);
        field("motion", '[' + frames + ']');
    }
    if (s.ease) field("ease", *s.ease == Ease::kSmooth ? "\"smooth\"" : "\"linear\"");
    out += '}';
    return out;
}

}  // namespace

std::string SlidesJson(const SlideSettingsList& slides, std::size_t pictureCount) {
    std::string out = "{";
    if (slides.autoMotionSeed) out += "\"autoMotion\":" + std::to_string(*slides.autoMotionSeed) + ",";
    out += "\"pictures\":[";
    // Pictures beyond the last line play as the show; lines beyond the last
    // picture have no picture to time.
    const std::size_t count = std::min(pictureCount, slides.slides.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += SlideObject(slides.At(i));
    }
    return out + "]}";
}

}  // namespace qv::web
