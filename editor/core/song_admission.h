#pragma once
// Songs offered to the play list (Add Song(s)..., drops) are tried first: a
// song whose length cannot be read would stop a run with an error over the
// show, so it is not added, and one message names every refused file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::editor {

struct SongAdmission {
    std::vector<std::string> accepted;  // in the order offered
    std::vector<std::string> refused;
};

// `probe` gives a song's length in milliseconds, or nothing when unreadable.
SongAdmission AdmitSongs(const std::vector<std::string>& paths,
                         const std::function<std::optional<uint32_t>(const std::string&)>& probe);

// The one message for the refused files, one per line.
std::string RefusedSongsMessage(const std::vector<std::string>& refused);

}  // namespace qv::editor
