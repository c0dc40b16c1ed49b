#pragma once
// Errors of the FFmpeg libraries as exceptions, and owners for their objects.

#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace qv::video {

class VideoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The library's text for an error code.
std::string AvErrorText(int code);
// Throws VideoError("<what>: <library text>") when code < 0; returns code.
int CheckAv(int code, const std::string& what);
// Keeps the libraries' own log lines off standard error: what goes wrong
// reaches the user once, as our message from CheckAv.
void SilenceLibraryLog();

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

FramePtr NewFrame();
PacketPtr NewPacket();

}  // namespace qv::video
