#pragma once
// The length probe: opens a song on a device of its own, reads its length
// and closes it again, without playing anything.

#include <cstdint>
#include <optional>
#include <string>

namespace qv::audio {

// The song's length in milliseconds (rounded down), or nothing when the file
// cannot be opened as a song of its extension's kind. Never throws for a
// bad file: failure is silent.
std::optional<uint32_t> ProbeSongLength(const std::string& path);

}  // namespace qv::audio
