#pragma once
// The six playback preferences that travel in every package, one per line
// of Preferences.txt.

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct PlaybackPreferences {
    int32_t viewTime = 2;     // seconds a picture stays on screen, 2 to 100
    int32_t duration = 1000;  // transition time in ms, 250 to 10000
    int32_t background = 0;   // colour, red in the low byte, then green, blue
    bool randomEffect = false;
    bool replay = false;
    int32_t volume = 20;  // volume bar position, 4 to 200

    bool operator==(const PlaybackPreferences&) const = default;
};

inline constexpr int32_t kMinViewTime = 2, kMaxViewTime = 100;
inline constexpr int32_t kMinDuration = 250, kMaxDuration = 10000;
inline constexpr int32_t kMinVolume = 4, kMaxVolume = 200;

std::vector<std::string> PreferenceLines(const PlaybackPreferences& prefs);

// Reads the first six lines (later ones are ignored). Every line must be an
// integer; the switches are on only for exactly 1. Values outside a
// control's range are brought into it, as the control itself would.
PlaybackPreferences ParsePreferenceLines(const std::vector<std::string>& lines);

}  // namespace qv
