// quorvane-fx: the transition effects from the command line.
//   quorvane-fx list
//   quorvane-fx frames --effect N --prev A.png --next B.png --steps S0,S1,... --out DIR
//                      [--background RRGGBB] [--seed K]
//   quorvane-fx bench [--size WxH] [--effects LIST]

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/fx/commands.h"

int main(int argc, char** argv) {
    using namespace qv::tool;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw std::runtime_error(kFxUsage);
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (args[0] == "list") return FxList(rest);
        if (args[0] == "frames") return FxFrames(rest);
        if (args[0] == "bench") return FxBench(rest);
        throw std::runtime_error("unknown command \"" + args[0] + "\"\n" + kFxUsage);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane-fx: %s\n", e.what());
        return 1;
    }
}
