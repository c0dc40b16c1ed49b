// qvtool songs: the length of each song file as the song control measures it.

#include <cstdio>

#include "platform/audio/probe.h"
#include "tools/qvtool/commands.h"

namespace qv::tool {

void Songs(const Args& args) {
    if (args.empty()) UsageError("songs");
    for (const std::string& path : args) {
        auto ms = audio::ProbeSongLength(path);
        if (ms)
            std::printf("%s\t%u\n", path.c_str(), *ms);
        else
            std::printf("%s\tunreadable\n", path.c_str());
    }
}

}  // namespace qv::tool
