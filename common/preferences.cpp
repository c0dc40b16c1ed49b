/*
 * Turns PlaybackPreferences into the six lines of Preferences.txt and back, in the order: view
 * time, duration, background, random effect, replay, volume.
 */
#include "common/preferences.h"

#include <algorithm>
#include <stdexcept>

#include "common/text_members.h"

namespace qv {

std::vector<std::string> PreferenceLines(const PlaybackPreferences& p) {
    return {std::to_string(p.viewTime), std::to_string(p.duration), std::to_string(p.background),
            p.randomEffect ? "1" : "0", p.replay ? "1" : "0",       std::to_string(p.volume)};
}

PlaybackPreferences ParsePreferenceLines(const std::vector<std::string>& lines) {
    if (lines.size() < 6)
        throw std::runtime_error("Preferences.txt holds " + std::to_string(lines.size()) +
                                 (lines.size() == 1 ? " line" : " lines") + "; six are needed");
    PlaybackPreferences p;
    // Out-of-range values are clamped, not refused: a stored view time of 0 reads as 2, and one of
    // 500 reads as 100.
    p.viewTime = std::clamp(StrToInt(lines[0]), kMinViewTime, kMaxViewTime);
    p.duration = std::clamp(StrToInt(lines[1]), kMinDuration, kMaxDuration);
    // The background is taken as stored, with no range applied.
    p.background = StrToInt(lines[2]);
    // Only exactly 1 switches on; 2 or -1 read as off.
    p.randomEffect = StrToInt(lines[3]) == 1;
    p.replay = StrToInt(lines[4]) == 1;
    p.volume = std::clamp(StrToInt(lines[5]), kMinVolume, kMaxVolume);
    return p;
}

}  // namespace qv
