#pragma once
// Effect list entries ("127. Crisscross Wipe from Left Right and Top") too
// wide for their list, shortened in the middle: whole neighbouring names
// often share a long start ("Crisscross Wipe from ..."), so what stays
// visible is the number and the words that tell the entry from the entries
// above and below it.
#include <functional>
#include <string>
#include <vector>

namespace qv::editor {

// `entry` as shown when `fits` refuses it whole: the number, then the name
// from the word where it differs from the `adjacent` entries (the rows
// above and below) on, with as many words before that as fit (back to
// where it differs from `further` entries of its family, two rows away),
// behind the name's first word where that fits too, else behind "…" alone;
// cut at its end with another "…" when even the distinguishing part is too
// wide. Text is UTF-8 and never cut inside a character.
std::string ElideEffectEntry(const std::string& entry, const std::vector<std::string>& adjacent,
                             const std::vector<std::string>& further,
                             const std::function<bool(const std::string&)>& fits);

}  // namespace qv::editor
