#pragma once
// Writes a video file: MP4 (H.264, yuv420p, BT.709, constant quality,
// moov atom at the front, AAC sound) or WebM (VP9 and Opus), from 24-bit
// bitmaps at a fixed frame rate and interleaved stereo 48 kHz float sound.
// Frames and sound go in as they come; the writer interleaves them in the
// file by time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/gdi/bitmap.h"

namespace qv::video {

enum class VideoFormat { Mp4, WebM };

// The format a target file name asks for by its extension (".mp4" or
// ".webm", letter case ignored); nothing for any other.
std::optional<VideoFormat> FormatOfPath(const std::string& path);

inline constexpr int kSoundRate = 48000;
inline constexpr int kSoundChannels = 2;

struct WriterSettings {
    VideoFormat format = VideoFormat::Mp4;
    int width = 1920, height = 1080;  // even, at least 2
    int fps = 30;
    // Constant quality: lower is better. H.264 takes 0 to 51, VP9 0 to 63.
    int quality = 20;
    bool sound = false;  // an audio stream
    int threads = 0;     // encoder threads, 0 for as many as the machine has
};

// The largest frame written: H.264's highest levels end at 8192 x 4320
// (139264 macroblocks), and VP9's take no more pixels than that. Checked
// before any frame is allocated, as frames this large cost a gigabyte in
// flight.
inline constexpr int kMaxVideoSide = 8192;
inline constexpr int64_t kMaxVideoPixels = int64_t(8192) * 4320;

// The largest even size of the same shape within those limits (the size
// itself, made even, when it is within them already).
std::pair<int, int> FitVideoSize(int width, int height);
// Throws VideoError naming the limits when the size is beyond them.
void CheckVideoSize(int width, int height);

// The quality used when none is given, and the largest value, per format.
int DefaultQuality(VideoFormat format);
int MaxQuality(VideoFormat format);

class VideoWriter {
  public:
    // Opens `path` for writing (replacing it) and writes the header. Throws
    // VideoError with the reason when the file or an encoder cannot be opened.
    VideoWriter(const std::string& path, const WriterSettings& settings);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The next frame; its size must be the settings' size.
    void WriteFrame(const gdi::Bitmap& frame);
    // The frame before once more (a still picture: no conversion again).
    void RepeatFrame();
    // Interleaved stereo frames at 48 kHz (only with sound on).
    void WriteSound(const float* stereo, size_t frames);
    // Drains the encoders and writes the trailer; the file is complete after.
    void Finish();

    int64_t FramesWritten() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv::video
