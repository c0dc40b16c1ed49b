#pragma once
// The play list: full paths of sound files in the order added (duplicates
// allowed) and a single selection (-1 for none).

#include <string>
#include <vector>

namespace qv::document {

class PlayList {
  public:
    int Count() const { return static_cast<int>(songs_.size()); }
    bool Empty() const { return songs_.empty(); }
    const std::vector<std::string>& Songs() const { return songs_; }
    const std::string& At(int index) const { return songs_.at(static_cast<size_t>(index)); }
    int Selected() const { return selected_; }
    void Select(int index) { selected_ = index >= 0 && index < Count() ? index : -1; }

    // Appends the paths in the order given, then selects the first song of
    // the whole list.
    void Add(const std::vector<std::string>& paths);
    // Removes the selected song; a song lying in the work folder's Songs
    // folder (a loaded project's copy) is deleted from the disk as well. The
    // song now at the same place, or the new last one, is selected. Nothing
    // happens without a selection.
    void RemoveSelected(const std::string& workFolder);
    // Empties the list; no file is deleted.
    void RemoveAll();

  private:
    std::vector<std::string> songs_;
    int selected_ = -1;
};

// "Play List: " + count + " song(s)".
std::string PlayListHeading(int count);

}  // namespace qv::document
