/*
 * Turns negative FFmpeg return codes into VideoError exceptions carrying the library's text,
 * allocates owned frames and packets (bad_alloc on null), and quiets the library's log.
 */
#include "platform/video/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace qv::video {

std::string AvErrorText(int code) {
    // Zero-filled, so the returned text ends in a terminator.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int CheckAv(int code, const std::string& what) {
    if (code < 0) throw VideoError(what + ": " + AvErrorText(code));
    return code;
}

FramePtr NewFrame() {
    FramePtr f(av_frame_alloc());
    if (!f) throw std::bad_alloc();
    return f;
}

PacketPtr NewPacket() {
    PacketPtr p(av_packet_alloc());
    if (!p) throw std::bad_alloc();
    return p;
}

void SilenceLibraryLog() {
    av_log_set_level(AV_LOG_QUIET);
}

}  // namespace qv::video
