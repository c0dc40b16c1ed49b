// qvtool create: a slideshow package built headless, through the same code
// as the editor's "Add Image(s)..." and "Save...".

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/package.h"
#include "common/safe_write.h"
#include "editor/document/picture_adder.h"
#include "editor/document/timeline_files.h"
#include "platform/audio/probe.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"
#include "transitions/registry.h"

namespace qv::tool {
namespace {

// The end pointer must reach the end of the text, so "5x" is rejected. A value too large for long
// comes back clamped, and the range check then rejects it.
int Number(const std::string& option, const std::string& text, int min, int max) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < min || v > max)
        throw std::runtime_error(option + " takes a whole number from " + std::to_string(min) +
                                 " to " + std::to_string(max) + ", not \"" + text + "\"");
    return static_cast<int>(v);
}

// RRGGBB as the colour value the package stores: red in the low byte.
int32_t Colour(const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error("--background takes RRGGBB in hexadecimal, not \"" + hex + "\"");
    const auto rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    // Swaps the outer bytes so that red lands low: "FF8000" reads as 0xFF8000 and is stored as
    // 0x0080FF.
    return static_cast<int32_t>(((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16));
}

uint32_t Seed(const std::string& text) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // strtoull would accept a leading blank, a sign or "-1" (wrapping it to a huge value), so the
    // first character must be a digit. An overflow returns the largest value, which the bound then
    // rejects, as it does "4294967296".
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || v > UINT32_MAX)
        throw std::runtime_error("--auto-motion takes a seed from 0 to 4294967295, not \"" +
                                 text + "\"");
    return static_cast<uint32_t>(v);
}

// Single effect numbers only, with no ranges; "3,7" gives the list lines for effects 3 and 7. An
// empty item, as in "3,", throws.
std::vector<std::string> EffectLines(const std::string& list) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        lines.push_back(fx::EffectListLine(Number("--effects", item, 1, fx::kEffectCount)));
        if (comma == std::string::npos) return lines;
        start = comma + 1;
    }
}

// The editor shows the placeholder without a word; on the command line each
// page that gets it is named on standard error, with the decoder's reason.
void WarnOfPlaceholders(const document::AddedFile& file) {
    // Only flagged pages are reported. The picture number, counted from 1, is added only when the
    // file yields more than one page.
    for (size_t k = 0; k < file.pages.size(); ++k) {
        const imaging::PageInfo& page = file.pages[k].info;
        if (!page.placeholder) continue;
        const std::string where =
            file.pages.size() == 1 ? std::string() : " (picture " + std::to_string(k + 1) + ")";
        const std::string reason = page.reason.empty() ? "it cannot be decoded" : page.reason;
        std::fprintf(stderr, "qvtool create: warning: \"%s\"%s: %s; the placeholder stands in\n",
                     file.path.c_str(), where.c_str(), reason.c_str());
    }
}

}  // namespace

// args[0] is the output package; options and picture paths may come in any order after it.
void Create(const Args& args) {
    if (args.size() < 2) UsageError("create");
    const std::string out = args[0];
    PackageContent content;
    // A default of one line for effect 1; --effects replaces the list whole.
    content.effectLines = {fx::EffectListLine(1)};
    std::vector<std::string> pictures;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value() moves i past the value so the loop skips it, and throws when the option is the
        // last argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
            return args[++i];
        };
        if (a == "--view")
            content.preferences.viewTime = Number(a, value(), kMinViewTime, kMaxViewTime);
        else if (a == "--duration")
            content.preferences.duration = Number(a, value(), kMinDuration, kMaxDuration);
        else if (a == "--volume")
            content.preferences.volume = Number(a, value(), kMinVolume, kMaxVolume);
        else if (a == "--background")
            content.preferences.background = Colour(value());
        else if (a == "--random")
            content.preferences.randomEffect = true;
        else if (a == "--replay")
            content.preferences.replay = true;
        else if (a == "--auto-motion")
            content.slides.autoMotionSeed = Seed(value());
        else if (a == "--effects")
            content.effectLines = EffectLines(value());
        else if (a == "--songs") {
            // Every argument after --songs is a song, even one starting with "--", so it must come
            // last.
            content.songs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (a.rfind("--", 0) == 0)
            throw std::runtime_error("unknown option \"" + a + "\"");
        else
            pictures.push_back(a);
    }
    // Songs are probed before any picture is read, so an unplayable song fails before the slower
    // picture work.
    if (pictures.empty()) throw std::runtime_error("a slideshow needs at least one picture");
    for (const std::string& song : content.songs)
        if (!audio::ProbeSongLength(song))
            throw std::runtime_error("\"" + song + "\" is not a song this program can play");

    document::Timeline timeline;
    std::vector<std::string> names;
    for (const std::string& picture : pictures) {
        // A file adding no pictures is an error. A file with several pages may add several, so the
        // timeline count can exceed the number of paths.
        const document::AddedFile file = document::ReadAddedFile(picture, "", 0, 0);
        if (document::AppendAddedFile(timeline, file, names) == 0)
            throw std::runtime_error("\"" + picture + "\" is not a picture this program can read");
        WarnOfPlaceholders(file);
    }
    content.pictureCount = timeline.Count();
    content.writePicture = document::TimelinePictureWriter(timeline);

    TemporaryWorkFolder work;
    // WriteFileSafely hands the callback the path to write to. The work folder stays alive until
    // Create returns.
    WriteFileSafely(
        out, [&](const std::string& partial) { WritePackage(content, work.Path(), partial); });
    // The summary reports the timeline's picture count, which includes every page a file added.
    std::printf("%s: %d picture(s), %zu song(s), %zu effect(s)\n", out.c_str(), timeline.Count(),
                content.songs.size(), content.effectLines.size());
}

}  // namespace qv::tool
