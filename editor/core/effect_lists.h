#pragma once
// The two effect lists of the Slideshow page: the browser of every effect
// (fixed, 212 lines "n. Name") and the slideshow's chosen effects (copies of
// browser lines, repeats allowed), with the rules of the four buttons
// between them and the position of the slideshow effect preview.
//
// Invariant: the commands here never leave the chosen list empty (only
// ReplaceChosen, loading a project's lines, can); a selection is an index
// into its list or -1 for none.
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "transitions/random.h"

namespace qv::editor {

inline constexpr const char* kKeepOneItemMessage = "In this list must be one item";
inline constexpr const char* kKeepOneItemsMessage = "In this list must be one items";

class EffectLists {
  public:
    // The browser filled from the registry, its first line copied into the
    // chosen list, both selected at 0, preview position 0.
    EffectLists();

    const std::vector<std::string>& Browser() const { return browser_; }
    const std::vector<std::string>& Chosen() const { return chosen_; }
    int ChosenCount() const { return static_cast<int>(chosen_.size()); }

    int BrowserSelected() const { return browserSelected_; }
    void SelectBrowser(int index);
    int ChosenSelected() const { return chosenSelected_; }
    void SelectChosen(int index);
    // Index of the chosen entry the slideshow effect preview demonstrates.
    int PreviewPosition() const { return previewPosition_; }

    // ">": appends the selected browser line, selects it, points the preview
    // at it and restarts Timer2 so a whole view time passes first.
    void AddEffect(host::Timer& timer2);
    // ">>": all browser lines in browser order, nothing selected.
    void AddAllEffects();
    // "<": removes the selected entry; refuses on a one-entry list.
    void RemoveEffect(host::Timer& timer2, host::Host& host);
    // "<<": keeps only the first entry; refuses on a one-entry list.
    void RemoveAllEffects(host::Timer& timer2, host::Host& host);

    // Loading a project: the chosen list becomes exactly these lines (which
    // may be none), the first selected, preview position 0.
    void ReplaceChosen(std::vector<std::string> lines);
    // Clearing a project: only the first entry stays, selected.
    void KeepFirstChosen();

    // One step of the slideshow effect preview's position: with random on,
    // a fresh draw (generator seeded from the clock) before the step; the
    // position then moves to the next entry, wrapping to 0, and that entry
    // is selected. An empty list leaves position 0 and nothing selected.
    void AdvancePreview(bool randomEffect, RandomGenerator& random);
    // The effect number at the preview position; 0 (no transition) for an
    // empty list or a line whose number cannot be read.
    int PreviewEffectNumber() const;

    // "Effect(s) for Slideshow: " + count.
    std::string ChosenCaption() const;

  private:
    std::vector<std::string> browser_;
    std::vector<std::string> chosen_;
    int browserSelected_ = 0;
    int chosenSelected_ = 0;
    int previewPosition_ = 0;
};

}  // namespace qv::editor
