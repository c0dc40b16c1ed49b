#include "editor/core/effect_entry_elide.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qv::editor {
namespace {

constexpr const char* kEllipsis = "\u2026";

// The length of "127. " at the start of an effect list entry, 0 without one.
size_t NumberLength(const std::string& entry) {
    const size_t dot = entry.find(". ");
    if (dot == std::string::npos || dot == 0) return 0;
    for (size_t i = 0; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i]))) return 0;
    return dot + 2;
}

std::string NameOf(const std::string& entry) {
    return entry.substr(NumberLength(entry));
}

size_t CommonStart(const std::string& a, const std::string& b) {
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                               a.begin());
}

// Back to the start of the UTF-8 character that holds byte `at`.
size_t CharacterStart(const std::string& text, size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace

std::string ElideEffectEntry(const std::string& entry, const std::string& previous,
                             const std::string& next,
                             const std::function<bool(const std::string&)>& fits) {
    if (fits(entry)) return entry;
    const std::string number = entry.substr(0, NumberLength(entry));
    const std::string name = NameOf(entry);

    // The distinguishing part starts at the word where the name leaves the
    // neighbour it shares the longer start with.
    const size_t differs =
        std::max(CommonStart(name, NameOf(previous)), CommonStart(name, NameOf(next)));
    const size_t lastSpace = differs == 0 ? std::string::npos : name.rfind(' ', differs - 1);
    const size_t tailStart = lastSpace == std::string::npos ? 0 : lastSpace + 1;
    const size_t firstSpace = name.find(' ');
    const std::string tail = name.substr(tailStart);

    if (tailStart > 0) {
        // As many words before the distinguishing part as fit, behind the
        // first word, else behind the ellipsis alone.
        std::vector<size_t> starts;  // word starts after the first word, up to tailStart
        for (size_t at = name.find(' '); at != std::string::npos && at < tailStart;
             at = name.find(' ', at + 1))
            starts.push_back(at + 1);
        const std::string head = name.substr(0, firstSpace);
        for (size_t start : starts) {
            if (start <= firstSpace + 1) continue;  // that would be the whole name
            const std::string withHead = number + head + kEllipsis + name.substr(start);
            if (fits(withHead)) return withHead;
        }
        for (size_t start : starts) {
            const std::string tailOnly = number + kEllipsis + name.substr(start);
            if (fits(tailOnly)) return tailOnly;
        }
    }
    // Still too wide: the distinguishing part keeps its start.
    const std::string lead = number + (tailStart > 0 ? kEllipsis : "");
    if (tail.empty()) return lead + kEllipsis;
    for (size_t keep = CharacterStart(tail, tail.size() - 1); keep > 0;
         keep = CharacterStart(tail, keep - 1)) {
        const std::string cut = lead + tail.substr(0, keep) + kEllipsis;
        if (fits(cut)) return cut;
    }
    return lead + kEllipsis;
}

}  // namespace qv::editor
