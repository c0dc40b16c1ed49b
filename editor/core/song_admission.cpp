/*
 * Sorts offered songs by whether probe reads a length, keeping each group in the offered order,
 * and builds the one message for the refused ones.
 */
#include "editor/core/song_admission.h"

namespace qv::editor {

SongAdmission AdmitSongs(const std::vector<std::string>& paths,
                         const std::function<std::optional<uint32_t>(const std::string&)>& probe) {
    SongAdmission result;
    for (const std::string& path : paths)
        (probe(path) ? result.accepted : result.refused).push_back(path);
    return result;
}

std::string RefusedSongsMessage(const std::vector<std::string>& refused) {
    // An empty list also takes the plural heading, with no lines after it.
    std::string text = refused.size() == 1
                           ? "This file cannot be played as a song and was not added:\n"
                           : "These files cannot be played as songs and were not added:\n";
    for (const std::string& path : refused) text += "\n" + path;
    return text;
}

}  // namespace qv::editor
