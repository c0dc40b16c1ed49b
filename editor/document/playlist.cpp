/*
 * Edits the play list's paths and its selection; removing the selected song also deletes the file
 * when it lies directly in the work folder's Songs folder.
 */
#include "editor/document/playlist.h"

#include <unistd.h>

#include "common/paths.h"

namespace qv::document {

void PlayList::Add(const std::vector<std::string>& paths) {
    songs_.insert(songs_.end(), paths.begin(), paths.end());
    // Any add selects index 0 whenever the list is not empty.
    Select(songs_.empty() ? -1 : 0);
}

void PlayList::RemoveSelected(const std::string& workFolder) {
    if (selected_ < 0 || selected_ >= Count()) return;
    int i = selected_;
    const std::string& path = songs_[static_cast<size_t>(i)];
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // Only a file directly in that folder matches, since the parent folder must equal it exactly.
    if (folder == WithTrailingSlash(workFolder) + "Songs") ::unlink(path.c_str());
    songs_.erase(songs_.begin() + i);
    // Clamps to the new last song; an emptied list makes Select give -1.
    if (i > Count() - 1) i = Count() - 1;
    Select(i);
}

void PlayList::RemoveAll() {
    songs_.clear();
    selected_ = -1;
}

std::string PlayListHeading(int count) {
    return "Play List: " + std::to_string(count) + " song(s)";
}

}  // namespace qv::document
