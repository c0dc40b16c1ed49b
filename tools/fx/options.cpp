/*
 * Checks the effects tool's command line. Options gathers "--name value" pairs, rejecting names
 * not in the caller's list, and Get, Has and GetOr look values up by name. ParseNumber checks one
 * whole number against a range, and ParseEffectList builds on it to expand lists such as "1-3,7".
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tools/fx/commands.h"
#include "transitions/registry.h"

namespace qv::tool {

// Arguments are taken two at a time, and the name is checked before the value's presence. A
// repeated option is kept twice, and Get returns the first, so "--size 10x10 --size 20x20" yields
// "10x10".
Options::Options(const FxArgs& args, const std::vector<std::string>& known) {
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw std::runtime_error("unknown option \"" + name + "\"\n" + kFxUsage);
        if (i + 1 >= args.size()) throw std::runtime_error("option " + name + " needs a value");
        values_.emplace_back(name, args[i + 1]);
    }
}

bool Options::Has(const std::string& name) const {
    return std::any_of(values_.begin(), values_.end(),
                       [&](const auto& v) { return v.first == name; });
}

// This is a linear scan in argument order; an absent name throws with the usage text.
const std::string& Options::Get(const std::string& name) const {
    for (const auto& v : values_)
        if (v.first == name) return v.second;
    throw std::runtime_error("option " + name + " is required\n" + kFxUsage);
}

std::string Options::GetOr(const std::string& name, const std::string& fallback) const {
    return Has(name) ? Get(name) : fallback;
}

// errno is cleared so that an out-of-range strtol result is caught. The end pointer must reach the
// end of the text, so "12a" fails. strtol skips leading blanks and takes a sign, so " 5" and "+5"
// pass. Empty text is rejected by its own test.
long ParseNumber(const std::string& text, long min, long max, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
        throw std::runtime_error(what + " must be a whole number from " + std::to_string(min) +
                                 " to " + std::to_string(max) + ", not \"" + text + "\"");
    return v;
}

// Items split at commas, and each is a number or a "from-to" range; "1-3,7" gives 1, 2, 3, 7.
// Duplicates are kept.
std::vector<int> ParseEffectList(const std::string& text) {
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t dash = item.find('-');
        if (dash == std::string::npos) {
            numbers.push_back(
                static_cast<int>(ParseNumber(item, 1, fx::kEffectCount, "an effect number")));
        } else {
            // "-3" leaves an empty start, which ParseNumber rejects.
            long from = ParseNumber(item.substr(0, dash), 1, fx::kEffectCount, "an effect number");
            long to =
                ParseNumber(item.substr(dash + 1), from, fx::kEffectCount, "the end of a range");
            for (long n = from; n <= to; ++n) numbers.push_back(static_cast<int>(n));
        }
        // An empty item from "1," or an empty text reaches ParseNumber and throws.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return numbers;
}

}  // namespace qv::tool
