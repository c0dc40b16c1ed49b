#pragma once
// Effect list entries ("127. Crisscross Wipe from Left Right and Top") too
// wide for their list, shortened in the middle: whole neighbouring names
// often share a long start ("Crisscross Wipe from ..."), so what stays
// visible is the number and the words that tell the entry from the entries
// above and below it.
#include <functional>
#include <string>

namespace qv::editor {

// `entry` as shown when `fits` refuses it whole: the number, the first word
// of the name, "…", and the name from the first word where it differs from
// its neighbours on; without the first word, or cut at its end with another
// "…", when that is still too wide. Neighbours may be empty (the list's
// ends). Text is UTF-8 and never cut inside a character.
std::string ElideEffectEntry(const std::string& entry, const std::string& previous,
                             const std::string& next,
                             const std::function<bool(const std::string&)>& fits);

}  // namespace qv::editor
