/*
 * Holds the browser and chosen effect lines, both selections and the preview position; each
 * command edits the chosen list, then pulls the selection and preview position back into range.
 * Commands given the timer switch it off before the change and on after it, and
 * PreviewEffectNumber reads the number from the chosen line at the preview position.
 */
#include "editor/core/effect_lists.h"

#include "common/text_members.h"
#include "transitions/registry.h"

namespace qv::editor {
namespace {

// A negative index fails the first test before the cast, so -1 never wraps into a huge size_t.
bool InRange(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

}  // namespace

EffectLists::EffectLists() {
    browser_.reserve(fx::kEffectCount);
    // Line n goes to index n - 1, which is why a browser selection turns into its effect number by
    // adding 1.
    for (int n = 1; n <= fx::kEffectCount; ++n) browser_.push_back(fx::EffectListLine(n));
    chosen_.push_back(browser_.front());
}

void EffectLists::SelectBrowser(int index) {
    browserSelected_ = InRange(index, browser_.size()) ? index : -1;
}

void EffectLists::SelectChosen(int index) {
    chosenSelected_ = InRange(index, chosen_.size()) ? index : -1;
}

void EffectLists::AddEffect(host::Timer& timer2) {
    if (!InRange(browserSelected_, browser_.size())) return;
    timer2.SetEnabled(false);
    chosen_.push_back(browser_[static_cast<size_t>(browserSelected_)]);
    chosenSelected_ = ChosenCount() - 1;
    previewPosition_ = ChosenCount() - 1;
    timer2.SetEnabled(true);
}

void EffectLists::AddAllEffects() {
    chosen_ = browser_;
    previewPosition_ = ChosenCount() - 1;
    chosenSelected_ = -1;
}

void EffectLists::RemoveEffect(host::Timer& timer2, host::Host& host) {
    if (chosen_.size() == 1) {
        host.ShowMessage(kKeepOneItemMessage);
        return;
    }
    // Nothing selected (just after ">>"): nothing to remove.
    if (!InRange(chosenSelected_, chosen_.size())) return;
    timer2.SetEnabled(false);
    int i = chosenSelected_;
    chosen_.erase(chosen_.begin() + i);
    const int last = ChosenCount() - 1;
    // Example: three entries, selected 2, preview 2: last becomes 1, so the selection and the
    // preview both drop to 1; with selected 0 instead, the preview, now out of range, moves to 0,
    // not to the last entry.
    if (i > last) i = last;
    if (previewPosition_ > last) previewPosition_ = i;
    chosenSelected_ = i;
    timer2.SetEnabled(true);
}

void EffectLists::RemoveAllEffects(host::Timer& timer2, host::Host& host) {
    if (chosen_.size() == 1) {
        host.ShowMessage(kKeepOneItemsMessage);
        return;
    }
    timer2.SetEnabled(false);
    if (chosen_.size() > 1) chosen_.resize(1);
    // An empty list, which ReplaceChosen can leave, passes the one-entry test and only gets the
    // selection reset to -1 and the position reset to 0.
    chosenSelected_ = chosen_.empty() ? -1 : 0;
    previewPosition_ = 0;
    timer2.SetEnabled(true);
}

void EffectLists::ReplaceChosen(std::vector<std::string> lines) {
    chosen_ = std::move(lines);
    chosenSelected_ = chosen_.empty() ? -1 : 0;
    previewPosition_ = 0;
}

void EffectLists::KeepFirstChosen() {
    if (chosen_.size() > 1) chosen_.resize(1);
    chosenSelected_ = chosen_.empty() ? -1 : 0;
    previewPosition_ = 0;
}

void EffectLists::AdvancePreview(bool randomEffect, RandomGenerator& random) {
    const int count = ChosenCount();
    if (count == 0) {
        previewPosition_ = 0;
        chosenSelected_ = -1;
        return;
    }
    if (randomEffect) {
        random.SeedFromClock();
        previewPosition_ = random.Below(count);
    }
    // A random draw takes this step too, so the preview lands one past the drawn index, and a draw
    // at the last index wraps to 0.
    previewPosition_ =
        (previewPosition_ >= count - 1 || previewPosition_ < 0) ? 0 : previewPosition_ + 1;
    chosenSelected_ = previewPosition_;
}

int EffectLists::PreviewEffectNumber() const {
    if (!InRange(previewPosition_, chosen_.size())) return fx::ttNone;
    std::optional<int32_t> number =
        EffectNumberOfLine(chosen_[static_cast<size_t>(previewPosition_)]);
    return number ? *number : fx::ttNone;
}

std::string EffectLists::ChosenCaption() const {
    return "Effect(s) for Slideshow: " + std::to_string(chosen_.size());
}

}  // namespace qv::editor
