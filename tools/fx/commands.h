#pragma once

#include <string>
#include <vector>

namespace qv::tool {

inline constexpr const char* kFxUsage =
    "usage: quorvane-fx list\n"
    "       quorvane-fx frames --effect N --prev A.png --next B.png --steps S0,S1,... --out DIR "
    "[--background RRGGBB] [--seed K]\n"
    "       quorvane-fx bench [--size WxH] [--effects LIST]";

using FxArgs = std::vector<std::string>;
int FxList(const FxArgs& args);
int FxFrames(const FxArgs& args);
int FxBench(const FxArgs& args);

// "--name value" options; throws on an unknown option or a missing value.
struct Options {
    Options(const FxArgs& args, const std::vector<std::string>& known);
    bool Has(const std::string& name) const;
    const std::string& Get(const std::string& name) const;  // throws when absent
    std::string GetOr(const std::string& name, const std::string& fallback) const;

  private:
    std::vector<std::pair<std::string, std::string>> values_;
};

// "1-30,77,95" -> the numbers, each 1 to 212.
std::vector<int> ParseEffectList(const std::string& text);
// A whole number in [min, max]; throws naming `what` otherwise.
long ParseNumber(const std::string& text, long min, long max, const std::string& what);

}  // namespace qv::tool
