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

std::string ElideEffectEntry(const std::string& entry, const std::vector<std::string>& adjacent,
                             const std::vector<std::string>& further,
                             const std::function<bool(const std::string&)>& fits) {
    if (fits(entry)) return entry;
    const std::string number = entry.substr(0, NumberLength(entry));
    const std::string name = NameOf(entry);
    const size_t firstSpace = name.find(' ');
    auto wordStart = [&](size_t at) {
        const size_t space = at == 0 ? std::string::npos : name.rfind(' ', at - 1);
        return space == std::string::npos ? size_t{0} : space + 1;
    };

    // What must show: from the word where the name leaves the adjacent
    // entry it shares the longer start with.
    size_t differs = 0;
    for (const std::string& other : adjacent)
        differs = std::max(differs, CommonStart(name, NameOf(other)));
    const size_t tailStart = wordStart(differs);
    // What may show besides: back to where it leaves any nearby entry of
    // its family (same first word), so entries two apart differ too.
    size_t context = tailStart;
    for (const auto* group : {&adjacent, &further})
        for (const std::string& other : *group) {
            const size_t common = CommonStart(name, NameOf(other));
            if (firstSpace != std::string::npos && common > firstSpace)
                context = std::min(context, wordStart(common));
        }

    if (tailStart > 0) {
        // The longest ending that fits, behind the first word where it can.
        const std::string head = name.substr(0, firstSpace);
        std::vector<size_t> starts;  // word starts from context to tailStart
        for (size_t at = context; at <= tailStart;) {
            if (at > 0) starts.push_back(at);
            const size_t space = name.find(' ', at);
            if (space == std::string::npos) break;
            at = space + 1;
        }
        for (size_t start : starts) {
            if (start > firstSpace + 1) {  // else the head and the ending are the whole name
                const std::string withHead = number + head + kEllipsis + name.substr(start);
                if (fits(withHead)) return withHead;
            }
            const std::string tailOnly = number + kEllipsis + name.substr(start);
            if (fits(tailOnly)) return tailOnly;
        }
    }
    // Still too wide: the distinguishing part keeps its start.
    const std::string tail = name.substr(tailStart);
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
