// qvtool: packed file containers, slideshow packages, pictures and songs on
// the command line.

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/video/video_reader.h"
#include "tools/qvtool/commands.h"

namespace qv::tool {

// One row per sub-command.
const Command kCommands[] = {
    {"pack", "qvtool pack OUT FILE...", Pack},
    {"unpack", "qvtool unpack CONTAINER DIR", Unpack},
    {"list", "qvtool list CONTAINER", List},
    {"show", "qvtool show PACKAGE", Show},
    {"songs", "qvtool songs FILE...", Songs},
    {"export", "qvtool export PACKAGE OUT [--target linux|windows|web] [--reduce auto|always|never]", Export},
    {"create",
     "qvtool create OUT.qv2 [--view S] [--duration MS] [--background RRGGBB] [--random] [--replay] "
     "[--volume V] [--effects N,N,...] [--auto-motion SEED] PICTURE... [--songs SONG...]",
     Create},
    {"probe",
     "qvtool probe [--jpeg-params] FILE...  (headers only: FILE, index, WxH, format or "
     "\"placeholder\" for a page the headers refuse; --jpeg-params decodes each picture)",
     Probe},
    {"video",
     "qvtool video PACKAGE OUT.{mp4,webm} [--size WxH|first] [--fps N] [--quality Q] [--music PERCENT] "
     "[--seed K]",
     Video},
};

// Looks up commandName in kCommands and throws its usage line as a runtime_error, which main
// prints as "qvtool NAME: usage: ...". A name missing from the table throws a logic_error instead,
// and main reports that the same way, since both derive from std::exception.
[[noreturn]] void UsageError(const char* commandName) {
    for (const Command& c : kCommands)
        if (std::strcmp(c.name, commandName) == 0)
            throw std::runtime_error(std::string("usage: ") + c.usage);
    throw std::logic_error("no such command");
}

}  // namespace qv::tool

int main(int argc, char** argv) {
    using namespace qv::tool;
    qv::video::RegisterVideoFormats();
    // With no command name, every usage line goes to standard error and the exit status is 1.
    if (argc < 2) {
        std::fputs("usage:\n", stderr);
        for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
        return 1;
    }
    // Only an exact name matches, and its command gets the arguments after that name: "qvtool list
    // a.qv" calls List with {"a.qv"}.
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        try {
            c.run(Args(argv + 2, argv + argc));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qvtool %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    // Reached only when no row's name matches argv[1].
    std::fprintf(stderr, "qvtool: unknown command \"%s\"\n", argv[1]);
    return 1;
}
