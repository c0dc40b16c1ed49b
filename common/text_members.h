#pragma once
// The two text members of a package: lines of bytes, each ended by CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Joins the lines with CR LF after every line, the last included.
std::string JoinLines(const std::vector<std::string>& lines);
// Splits at CR LF, a lone CR or a lone LF; a break at the very end adds no
// empty line.
std::vector<std::string> SplitLines(std::string_view text);

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
// Throws when the file cannot be opened or is larger than a text member can
// sensibly be (16 MiB).
std::vector<std::string> ReadTextLines(const std::string& path);

// A signed 32-bit decimal integer: optional blanks, an optional sign and
// digits, nothing else. Throws "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// The effect number of an effect list line ("7. Wipe Right to Left" -> 7):
// the characters before the first "." read as a decimal integer; nothing
// when they are not one.
std::optional<int32_t> EffectNumberOfLine(const std::string& line);

}  // namespace qv
