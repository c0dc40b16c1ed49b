#pragma once
// Video files as pictures: every frame of the first video stream becomes one
// picture, as the pages of a multi-page file do. A file with more frames than
// the cap gives the cap's number of frames, evenly spaced over the whole
// file. A file the library cannot open or decode gives nothing.

#include <string>
#include <vector>

#include "platform/imaging/limits.h"
#include "platform/imaging/loader.h"
#include "platform/imaging/page_loader.h"

namespace qv::video {

inline constexpr int kMaxVideoFrames = 1000;
inline constexpr const char* kVideoFormatName = "video";

// The extensions read as video files: AVI, MPEG, WMV, MP4, MKV, WebM, MOV.
const std::vector<std::string>& VideoExtensions();

// Which frames of a file of `frameCount` frames are taken: all of them up to
// `cap`, else `cap` frames evenly spaced (the first is frame 0).
std::vector<long> ChosenFrames(long frameCount, long cap);

struct VideoFrames {
    long frameCount = 0;       // frames in the file
    std::vector<long> chosen;  // the frames taken, ascending
    int width = 0, height = 0;
    // The presentation time of each chosen frame, in the stream's time base;
    // empty when the file does not stamp every frame (then a single frame is
    // found by decoding from the start).
    std::vector<int64_t> times;
};

// The frames of the file without decoding them (packets counted).
VideoFrames ProbeVideo(const std::string& path,
                       const imaging::DecodeLimits& limits = imaging::DecodeLimits{});
// The chosen frames, decoded.
std::vector<imaging::LoadedPicture> LoadVideoFrames(
    const std::string& path, const imaging::DecodeLimits& limits = imaging::DecodeLimits{});
// The index-th chosen frame (the placeholder when it cannot be decoded),
// reached by seeking where the file allows it.
imaging::LoadedPicture LoadVideoFrame(
    const std::string& path, int index,
    const imaging::DecodeLimits& limits = imaging::DecodeLimits{});

// "<name> has N frames: M evenly spaced frames were taken." for a file beyond
// the cap; empty otherwise.
std::string VideoFramesNote(const std::string& name, const VideoFrames& frames);

// Adds the video formats to the picture loader (at program start).
void RegisterVideoFormats();

}  // namespace qv::video
