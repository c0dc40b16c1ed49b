#pragma once
// Exports a show as a video file: the fixed-rate show rendered on one thread
// while the encoders work on the others, the play list's songs as its sound.
// The file is written under a temporary name beside the target and renamed
// at the end; a cancelled or failed export leaves no file behind.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/video/video_writer.h"
#include "playback/fixed_rate_show.h"

namespace qv::playback {

inline constexpr int kDefaultMusicLevel = 100;
inline constexpr int kMaxMusicLevel = 200;

struct VideoExportSettings {
    video::VideoFormat format = video::VideoFormat::Mp4;
    // 0 x 0: the size of the first picture (made even, fitted within the
    // largest frame the encoders take).
    int width = 1920, height = 1080;
    int fps = 30;
    int quality = -1;  // -1: the format's default
    // The songs' level in the video, in percent of their own level: a video
    // player has a volume of its own, so the songs go in as they are unless
    // changed (the editor's volume bar is the playback device's level).
    int musicLevel = kDefaultMusicLevel;
    uint32_t seed = 1;
};

// The sizes and frame rates offered, for the dialog and the command line.
struct VideoSize {
    const char* caption;
    int width, height;  // 0 x 0: the first picture's size
};
inline constexpr VideoSize kVideoSizes[] = {
    {"1280 x 720", 1280, 720},
    {"1920 x 1080", 1920, 1080},
    {"3840 x 2160", 3840, 2160},
    {"Size of the first picture", 0, 0},
};
inline constexpr int kDefaultVideoSize = 1;
inline constexpr int kVideoFrameRates[] = {25, 30, 60};
inline constexpr int kDefaultFrameRate = 30;

// Frames done and the total; returns false to cancel. Called on the
// exporting thread.
using VideoProgress = std::function<bool(int64_t done, int64_t total)>;

// The size of the video's frames: the settings' size, or the first
// picture's made even and fitted within the largest frame the encoders take.
// Throws when a given size is beyond that, before any frame is made.
std::pair<int, int> ExportedVideoSize(const ShowContent& content,
                                      const VideoExportSettings& settings);

// Writes the video; true when complete, false when cancelled. Throws with
// a clear message (nothing to export, unwritable target, encoder failure).
bool ExportVideo(const ShowContent& content, const VideoExportSettings& settings,
                 const std::string& target, const VideoProgress& progress = {});

}  // namespace qv::playback
