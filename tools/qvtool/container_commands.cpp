// qvtool pack / unpack / list / show.

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/container.h"
#include "common/file_services.h"
#include "common/package.h"
#include "common/work_folders.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"

namespace qv::tool {

// The first argument is the container; at least one file must follow it.
void Pack(const Args& args) {
    if (args.size() < 2) UsageError("pack");
    PackFiles(Args(args.begin() + 1, args.end()), args[0]);
}

void Unpack(const Args& args) {
    if (args.size() != 2) UsageError("unpack");
    UnpackFiles(args[0], args[1]);
}

void List(const Args& args) {
    if (args.size() != 1) UsageError("list");
    // One line per entry: the name, a tab, then the size.
    for (const ContainerEntry& e : ListContainer(args[0]))
        std::printf("%s\t%u\n", e.name.c_str(), e.size);
}

void Show(const Args& args) {
    if (args.size() != 1) UsageError("show");
    // The package is unpacked into a temporary work folder that lasts for this call.
    TemporaryWorkFolder work;
    SlideshowPackage package = ReadPackage(args[0], work.Path());
    std::printf("pictures: %zu\n", package.pictures.size());
    for (const std::string& song : package.songs)
        std::printf("song: %s\n", song.substr(song.rfind('/') + 1).c_str());
    for (const std::string& line : package.effectLines) std::printf("effect: %s\n", line.c_str());
    const PlaybackPreferences& p = package.preferences;
    std::printf("view time: %d\n", p.viewTime);
    std::printf("duration: %d\n", p.duration);
    std::printf("background: %d\n", p.background);
    std::printf("random effect: %d\n", p.randomEffect ? 1 : 0);
    std::printf("replay: %d\n", p.replay ? 1 : 0);
    std::printf("volume: %d\n", p.volume);
    if (package.slides.autoMotionSeed)
        std::printf("automatic motion: seed %u\n", *package.slides.autoMotionSeed);
    else
        std::printf("automatic motion: off\n");
    // One line per picture, numbered from 1; a picture with no settings of its own reads "as the
    // show".
    for (size_t i = 0; i < package.pictures.size(); ++i) {
        const std::string fields = FormatSlideSettings(package.slides.At(i));
        std::printf("picture %zu: %s\n", i + 1, fields.empty() ? "as the show" : fields.c_str());
    }
    // Slide errors go to standard error after the listing and do not make the command fail.
    for (const std::string& error : package.slideErrors)
        std::fprintf(stderr, "qvtool show: %s\n", error.c_str());
}

}  // namespace qv::tool
