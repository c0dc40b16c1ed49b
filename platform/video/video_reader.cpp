#include "platform/video/video_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/imaging/format_registry.h"
#include "platform/imaging/operations.h"
#include "platform/video/ffmpeg_error.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace qv::video {
namespace {

struct InputFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputFree>;

// A file the library opens that holds sound or data but no video.
class NoVideoStream : public VideoError {
  public:
    using VideoError::VideoError;
};

// An opened file and its first video stream.
struct VideoInput {
    InputPtr input;
    int stream = -1;
    const AVCodec* codec = nullptr;

    explicit VideoInput(const std::string& path) {
        AVFormatContext* raw = nullptr;
        CheckAv(avformat_open_input(&raw, path.c_str(), nullptr, nullptr), "Cannot open " + path);
        input.reset(raw);
        CheckAv(avformat_find_stream_info(raw, nullptr), "Cannot read " + path);
        stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream == AVERROR_STREAM_NOT_FOUND) throw NoVideoStream(path + " has no video stream");
        CheckAv(stream, "Cannot read the video of " + path);
    }
    AVCodecParameters* Parameters() const { return input->streams[stream]->codecpar; }
};

// The presentation times of the stream's packets, sorted (one per frame);
// `stamped` is false when a packet carries no time.
std::vector<int64_t> PacketTimes(VideoInput& in, bool& stamped) {
    PacketPtr packet = NewPacket();
    std::vector<int64_t> times;
    stamped = true;
    while (av_read_frame(in.input.get(), packet.get()) >= 0) {
        if (packet->stream_index == in.stream) {
            const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (t == AV_NOPTS_VALUE) stamped = false;
            times.push_back(t);
        }
        av_packet_unref(packet.get());
    }
    std::sort(times.begin(), times.end());
    // Two frames at one time cannot be told apart by seeking.
    if (std::adjacent_find(times.begin(), times.end()) != times.end()) stamped = false;
    return times;
}

imaging::LoadedPicture Loaded(imaging::Picture picture) {
    imaging::LoadedPicture p;
    p.picture = std::move(picture);
    p.format = kVideoFormatName;
    return p;
}

imaging::LoadedPicture Placeholder() {
    imaging::LoadedPicture p = Loaded(imaging::PlaceholderPicture());
    p.placeholder = true;
    return p;
}

// Decodes the file from the start and hands each decoded frame with its
// number to `take` until it returns false.
// With `seekTo` set, starts at the key frame at or before that time and
// numbers the frames from there (the caller matches them by time).
template <typename Take>
void DecodeFrames(VideoInput& in, Take take, int64_t seekTo = AV_NOPTS_VALUE) {
    CodecContextPtr codec(avcodec_alloc_context3(in.codec));
    if (!codec) throw std::bad_alloc();
    CheckAv(avcodec_parameters_to_context(codec.get(), in.Parameters()), "Video parameters");
    codec->thread_count = 0;
    CheckAv(avcodec_open2(codec.get(), in.codec, nullptr), "Cannot open the video decoder");
    if (seekTo != AV_NOPTS_VALUE)
        CheckAv(av_seek_frame(in.input.get(), in.stream, seekTo, AVSEEK_FLAG_BACKWARD),
                "Cannot seek in the video");
    PacketPtr packet = NewPacket();
    FramePtr frame = NewFrame();
    long number = 0;
    bool more = true, reading = true;
    auto drain = [&] {
        while (more) {
            const int got = avcodec_receive_frame(codec.get(), frame.get());
            if (got == AVERROR(EAGAIN)) return;
            if (got == AVERROR_EOF) {
                more = false;
                return;
            }
            CheckAv(got, "Cannot decode the video");
            more = take(*frame, number++);
            av_frame_unref(frame.get());
        }
    };
    while (more && reading) {
        if (av_read_frame(in.input.get(), packet.get()) < 0) {
            reading = false;
            avcodec_send_packet(codec.get(), nullptr);
        } else if (packet->stream_index == in.stream) {
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) throw VideoError("Cannot decode the video");
        } else {
            av_packet_unref(packet.get());
            continue;
        }
        drain();
    }
    drain();
}

// The YUV to RGB matrix and range the frame is tagged with (the converter
// otherwise takes BT.601 for every video, which shifts the colours of an HD
// video's BT.709 frames visibly); untagged frames keep BT.601.
void SetFrameColours(SwsContext* convert, const AVFrame& frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (desc == nullptr || (desc->flags & AV_PIX_FMT_FLAG_RGB) != 0 || desc->nb_components < 3)
        return;
    int matrix = SWS_CS_ITU601;
    switch (frame.colorspace) {
        case AVCOL_SPC_BT709:
            matrix = SWS_CS_ITU709;
            break;
        case AVCOL_SPC_FCC:
            matrix = SWS_CS_FCC;
            break;
        case AVCOL_SPC_SMPTE240M:
            matrix = SWS_CS_SMPTE240M;
            break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            matrix = SWS_CS_BT2020;
            break;
        default:
            break;
    }
    // The yuvj formats are full range whatever the tag says.
    const bool full = frame.color_range == AVCOL_RANGE_JPEG ||
                      std::strncmp(desc->name, "yuvj", 4) == 0;
    sws_setColorspaceDetails(convert, sws_getCoefficients(matrix), full ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
}

imaging::Picture ToPicture(const AVFrame& frame, SwsPtr& convert, FramePtr& rgb,
                           const imaging::DecodeLimits& limits) {
    if (!imaging::SizeAllowed(frame.width, frame.height, limits))
        throw VideoError("A video frame beyond the size limits");
    convert.reset(sws_getCachedContext(
        convert.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
        frame.width, frame.height, AV_PIX_FMT_BGR24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!convert) throw VideoError("Cannot convert a video frame");
    SetFrameColours(convert.get(), frame);
    // The converter writes whole vector blocks: into a buffer of the
    // library's own alignment, then row by row into the picture.
    if (!rgb || rgb->width != frame.width || rgb->height != frame.height) {
        rgb = NewFrame();
        rgb->format = AV_PIX_FMT_BGR24;
        rgb->width = frame.width;
        rgb->height = frame.height;
        CheckAv(av_frame_get_buffer(rgb.get(), 0), "Cannot allocate a video frame");
    }
    sws_scale(convert.get(), frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize);
    imaging::Picture picture;
    picture.ResizeForOverwrite(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(picture.Row(y), rgb->data[0] + size_t(y) * size_t(rgb->linesize[0]),
                    3 * size_t(frame.width));
    return picture;
}

// The cap for a file of this frame size: never more than the decode limits
// let all frames of one file hold together.
long CapFor(int width, int height, const imaging::DecodeLimits& limits) {
    const int64_t pixels = std::max<int64_t>(int64_t(width) * height, 1);
    return std::clamp<long>(long(limits.max_total_pixels / pixels), 1, kMaxVideoFrames);
}

VideoFrames Probe(VideoInput& in, const imaging::DecodeLimits& limits) {
    VideoFrames v;
    v.width = in.Parameters()->width;
    v.height = in.Parameters()->height;
    bool stamped = false;
    const std::vector<int64_t> times = PacketTimes(in, stamped);
    v.frameCount = long(times.size());
    v.chosen = ChosenFrames(v.frameCount, CapFor(v.width, v.height, limits));
    if (stamped)
        for (long n : v.chosen) v.times.push_back(times[size_t(n)]);
    return v;
}

// Decodes the chosen frames; from frame `first` (an index into chosen) to
// `last`, inclusive.
std::vector<imaging::LoadedPicture> Decode(const std::string& path, const VideoFrames& v,
                                           size_t first, size_t last,
                                           const imaging::DecodeLimits& limits) {
    std::vector<imaging::LoadedPicture> out;
    if (first > last || last >= v.chosen.size()) return out;
    VideoInput in(path);
    SwsPtr convert;
    FramePtr rgb;
    size_t next = first;
    try {
        DecodeFrames(in, [&](const AVFrame& frame, long number) {
            if (number == v.chosen[next]) {
                out.push_back(Loaded(ToPicture(frame, convert, rgb, limits)));
                ++next;
            }
            return next <= last;
        });
    } catch (const VideoError&) {
        // A damaged file keeps the frames decoded so far; the first missing
        // frame becomes the placeholder, as for a damaged multi-page file.
        out.push_back(Placeholder());
    }
    return out;
}

// One chosen frame by seeking to its time; nothing when the file does not
// give it that way.
// A file decoded forward one frame at a time, from its start or from the
// key frame at or before a time. Kept between the frames a caller takes in
// order, so that each is decoded once rather than from its key frame again.
class FrameStream {
  public:
    FrameStream(const std::string& path, int64_t seekTo) : in_(path) {
        codec_.reset(avcodec_alloc_context3(in_.codec));
        if (!codec_) throw std::bad_alloc();
        CheckAv(avcodec_parameters_to_context(codec_.get(), in_.Parameters()), "Video parameters");
        codec_->thread_count = 0;
        CheckAv(avcodec_open2(codec_.get(), in_.codec, nullptr), "Cannot open the video decoder");
        if (seekTo != AV_NOPTS_VALUE)
            CheckAv(av_seek_frame(in_.input.get(), in_.stream, seekTo, AVSEEK_FLAG_BACKWARD),
                    "Cannot seek in the video");
    }

    // The next frame, valid until the next call; nullptr at the end.
    const AVFrame* Next() {
        av_frame_unref(frame_.get());
        for (;;) {
            const int got = avcodec_receive_frame(codec_.get(), frame_.get());
            if (got == 0) return frame_.get();
            if (got == AVERROR_EOF) return nullptr;
            if (got != AVERROR(EAGAIN)) CheckAv(got, "Cannot decode the video");
            if (!reading_) return nullptr;
            if (av_read_frame(in_.input.get(), packet_.get()) < 0) {
                reading_ = false;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index != in_.stream) {
                av_packet_unref(packet_.get());
                continue;
            }
            const int sent = avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) throw VideoError("Cannot decode the video");
        }
    }

    long position = -1;  // the chosen frame's number last returned, -1 before any
    SwsPtr convert;
    FramePtr rgb;

  private:
    VideoInput in_;
    CodecContextPtr codec_;
    PacketPtr packet_ = NewPacket();
    FramePtr frame_ = NewFrame();
    bool reading_ = true;
};


// What one probe was made of: a changed file or other limits probe anew.
struct ProbeKey {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    imaging::DecodeLimits limits;
    bool operator==(const ProbeKey& o) const {
        return path == o.path && device == o.device && inode == o.inode && size == o.size &&
               modified == o.modified && limits.max_side == o.limits.max_side &&
               limits.max_pixels == o.limits.max_pixels &&
               limits.max_total_pixels == o.limits.max_total_pixels;
    }
};

// The probes of the files read last. Every frame taken from a file needs
// the file's frame list; walking all its packets again for each frame made
// reading a file cost the square of its frames.
VideoFrames CachedProbe(const std::string& path, const imaging::DecodeLimits& limits) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ProbeVideo(path, limits);
    const ProbeKey key{path,    st.st_dev,
                       st.st_ino, st.st_size,
                       int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, limits};
    static std::mutex mutex;
    static std::deque<std::pair<ProbeKey, std::shared_ptr<const VideoFrames>>> kept;
    constexpr size_t kKept = 4;
    {
        std::lock_guard lock(mutex);
        for (const auto& [k, frames] : kept)
            if (k == key) return *frames;
    }
    auto frames = std::make_shared<const VideoFrames>(ProbeVideo(path, limits));
    std::lock_guard lock(mutex);
    kept.emplace_front(key, frames);
    if (kept.size() > kKept) kept.pop_back();
    return *frames;
}

// Frames further apart than this are reached by seeking rather than by
// decoding every frame between (a key frame is usually nearer).
constexpr long kDecodeForwardAtMost = 250;

// Chosen frame `index`, found by time: decoded onward from the frame taken
// last when it lies a little ahead in the same file, else from the key frame
// before it. Nothing when the file's times do not lead to the frame (the
// caller decodes from the start then).
std::optional<imaging::LoadedPicture> StreamedFrame(const std::string& path,
                                                    const VideoFrames& v, size_t index,
                                                    const imaging::DecodeLimits& limits) {
    if (index >= v.times.size()) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    const ProbeKey key{path,    st.st_dev,
                       st.st_ino, st.st_size,
                       int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, limits};
    static std::mutex mutex;
    static std::optional<ProbeKey> streamKey;
    static std::unique_ptr<FrameStream> stream;
    std::lock_guard lock(mutex);
    const long number = v.chosen[index];
    if (!stream || !(streamKey == key) || stream->position >= number ||
        number - stream->position > kDecodeForwardAtMost) {
        stream.reset();
        stream = std::make_unique<FrameStream>(path, v.times[index]);
        streamKey = key;
    }
    const int64_t target = v.times[index];
    try {
        while (const AVFrame* frame = stream->Next()) {
            const int64_t t = frame->best_effort_timestamp;
            if (t == AV_NOPTS_VALUE || t > target) break;  // the frame's time never came
            if (t < target) continue;
            stream->position = number;
            return Loaded(ToPicture(*frame, stream->convert, stream->rgb, limits));
        }
    } catch (...) {
        stream.reset();
        throw;
    }
    stream.reset();
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& VideoExtensions() {
    static const std::vector<std::string> extensions = {"avi", "mpg", "mpeg", "wmv", "mp4",
                                                        "m4v", "mkv", "webm", "mov"};
    return extensions;
}

std::vector<long> ChosenFrames(long frameCount, long cap) {
    std::vector<long> chosen;
    if (frameCount <= 0 || cap <= 0) return chosen;
    const long n = std::min(frameCount, cap);
    chosen.reserve(size_t(n));
    for (long j = 0; j < n; ++j) chosen.push_back(long(int64_t(j) * frameCount / n));
    return chosen;
}

VideoFrames ProbeVideo(const std::string& path, const imaging::DecodeLimits& limits) {
    VideoInput in(path);
    return Probe(in, limits);
}

std::vector<imaging::LoadedPicture> LoadVideoFrames(const std::string& path,
                                                    const imaging::DecodeLimits& limits) {
    try {
        const VideoFrames v = ProbeVideo(path, limits);
        if (v.chosen.empty()) return {};
        return Decode(path, v, 0, v.chosen.size() - 1, limits);
    } catch (const VideoError&) {
        return {};  // not a video file the library reads
    }
}

imaging::LoadedPicture LoadVideoFrame(const std::string& path, int index,
                                      const imaging::DecodeLimits& limits) {
    try {
        const VideoFrames v = CachedProbe(path, limits);
        if (index < 0 || size_t(index) >= v.chosen.size()) return Placeholder();
        try {
            if (auto frame = StreamedFrame(path, v, size_t(index), limits))
                return std::move(*frame);
        } catch (const VideoError&) {
            // Some files cannot seek: decode from the start below.
        }
        auto frames = Decode(path, v, size_t(index), size_t(index), limits);
        if (frames.empty()) return Placeholder();
        return std::move(frames.back());
    } catch (const VideoError&) {
        return Placeholder();
    }
}

std::string VideoFramesNote(const std::string& name, const VideoFrames& frames) {
    if (long(frames.chosen.size()) >= frames.frameCount) return {};
    return name + " has " + std::to_string(frames.frameCount) +
           " frames: " + std::to_string(frames.chosen.size()) + " evenly spaced frames were taken.";
}

void RegisterVideoFormats() {
    SilenceLibraryLog();
    imaging::RegisteredFormat format;
    format.name = kVideoFormatName;
    format.extensions = VideoExtensions();
    format.load = [](const std::string& path, const imaging::DecodeLimits& limits) {
        return LoadVideoFrames(path, limits);
    };
    format.probe = [](const std::string& path, const imaging::DecodeLimits& limits) {
        std::vector<imaging::PageInfo> pages;
        try {
            const VideoFrames v = CachedProbe(path, limits);
            imaging::PageInfo page{v.width, v.height, kVideoFormatName, false, 1, {}};
            // A frame beyond the size limits is loaded as the placeholder:
            // say so here already.
            if (!imaging::SizeAllowed(v.width, v.height, limits)) {
                page = {256, 256, kVideoFormatName, true, 1, {}};  // the placeholder's size
                page.reason = "video frame size not allowed: " + std::to_string(v.width) + " x " +
                              std::to_string(v.height);
            }
            pages.assign(v.chosen.size(), page);
        } catch (const VideoError&) {
        }
        return pages;
    };
    format.page = [](const std::string& path, int index, const imaging::DecodeLimits& limits) {
        return LoadVideoFrame(path, index, limits);
    };
    format.why = [](const std::string& path) {
        try {
            VideoInput in(path);
            return std::string();
        } catch (const NoVideoStream&) {
            return std::string("it has no video stream");
        } catch (const VideoError& e) {
            return std::string(e.what());
        }
    };
    format.note = [](const std::string& path) {
        try {
            const size_t slash = path.find_last_of('/');
            return VideoFramesNote(slash == std::string::npos ? path : path.substr(slash + 1),
                                   CachedProbe(path, imaging::DecodeLimits{}));
        } catch (const VideoError&) {
            return std::string();
        }
    };
    imaging::RegisterPictureFormat(std::move(format));
}

}  // namespace qv::video
