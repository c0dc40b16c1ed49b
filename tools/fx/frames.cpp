// quorvane-fx list and frames.

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/host/fake_host.h"
#include "tools/fx/commands.h"
#include "tools/fx/offscreen_view.h"
#include "tools/fx/png_io.h"
#include "transitions/engine.h"
#include "transitions/registry.h"

namespace qv::tool {

// Takes no arguments and prints one line for each effect number, from 1 to kEffectCount.
int FxList(const FxArgs& args) {
    if (!args.empty()) throw std::runtime_error(kFxUsage);
    for (int n = 1; n <= fx::kEffectCount; ++n) std::printf("%s\n", fx::EffectListLine(n).c_str());
    return 0;
}

namespace {

// Comma-separated steps, each 0 to 1024; "0,512,1024" gives three. An empty item throws, so the
// result always holds at least one step, which steps.front() relies on.
std::vector<int32_t> ParseSteps(const std::string& text) {
    std::vector<int32_t> steps;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        steps.push_back(static_cast<int32_t>(ParseNumber(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0,
            1024, "a step")));
        if (comma == std::string::npos) return steps;
        start = comma + 1;
    }
}

gdi::Color ParseColour(const std::string& hex) {
    // Checking for exactly six hex digits first keeps stoul from throwing or taking a sign or
    // prefix. FromRgb then gets 0xRRGGBB.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error("--background takes RRGGBB in hexadecimal, not \"" + hex + "\"");
    return gdi::Color::FromRgb(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
}

}  // namespace

int FxFrames(const FxArgs& args) {
    Options o(args, {"--effect", "--prev", "--next", "--steps", "--out", "--background", "--seed"});
    const int effect =
        static_cast<int>(ParseNumber(o.Get("--effect"), 1, fx::kEffectCount, "--effect"));
    const std::vector<int32_t> steps = ParseSteps(o.Get("--steps"));
    const gdi::Color background = ParseColour(o.GetOr("--background", "000000"));
    const auto seed =
        static_cast<uint32_t>(ParseNumber(o.GetOr("--seed", "1"), 0, UINT32_MAX, "--seed"));
    gdi::Bitmap previous = ReadPng(o.Get("--prev"));
    gdi::Bitmap next = ReadPng(o.Get("--next"));
    // The engine's frame size comes from the previous picture alone, so the two must match.
    if (previous.Width() != next.Width() || previous.Height() != next.Height())
        throw std::runtime_error(
            "the two pictures differ in size (" + std::to_string(previous.Width()) + "x" +
            std::to_string(previous.Height()) + " and " + std::to_string(next.Width()) + "x" +
            std::to_string(next.Height()) + ")");
    // The check fails only when both sides are under 2, so a 1x5 picture passes.
    if (previous.Width() < 2 && previous.Height() < 2)
        throw std::runtime_error("the pictures must be at least 2 pixels wide or high");
    const std::string out = o.Get("--out");
    // The output folder and its parents are created; an existing folder is fine.
    std::filesystem::create_directories(out);

    host::FakeHost host;
    OffscreenView view(background);
    RandomGenerator random;
    fx::TTransitionEffects engine(view, host, random);
    engine.SetFrameSize(static_cast<uint32_t>(previous.Width()),
                        static_cast<uint32_t>(previous.Height()));
    engine.PreviousPicture = previous;
    engine.NextPicture = next;
    engine.Effect = static_cast<fx::TTransitionType>(effect);
    engine.BeginTransition(false);
    // Seeding after BeginTransition means every draw DrawStep makes starts from the given seed.
    random.SetSeed(seed);
    engine.Handle = seed;
    // A transition's first tick is always step 0; start there as it would.
    if (steps.front() != 0) engine.DrawStep(0);
    for (size_t i = 0; i < steps.size(); ++i) {
        engine.DrawStep(steps[i]);
        char name[32];
        // Files are numbered by position in --steps, so frame_000 is the first listed step. The
        // extra step 0 drawn above is not written. Three-digit padding only widens past 999.
        std::snprintf(name, sizeof name, "/frame_%03zu.png", i);
        WritePng(engine.Frame, out + name);
    }
    return 0;
}

}  // namespace qv::tool
