/*
 * Encodes BGR bitmaps and interleaved float stereo into an MP4 or WebM file through FFmpeg's
 * libavformat, libavcodec and libswscale. A table with one row per format names the muxer, the
 * encoders and the quality range, and the free functions answer format and size questions from it.
 * The constructor checks the settings, then opens the video encoder, the sound encoder when asked,
 * the file and the header, all held in Impl. WriteFrame, RepeatFrame and WriteSound then feed the
 * encoders, whose packets go straight to the muxer, and Finish drains both encoders and writes the
 * trailer. Video timestamps count frames; sound timestamps count samples.
 */
#include "platform/video/video_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/video/ffmpeg_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace qv::video {
namespace {

// One container and its encoders: the muxer and encoder names are looked up by name in FFmpeg,
// soundBitRate is in bits per second, and both quality values are for the encoder's crf option.
struct FormatRow {
    VideoFormat format;
    const char* extension;
    const char* muxer;
    const char* videoEncoder;
    const char* soundEncoder;
    int soundBitRate;
    int defaultQuality;
    int maxQuality;
};

// One row per format we write.
const FormatRow kFormats[] = {
    {VideoFormat::Mp4, "mp4", "mp4", "libx264", "aac", 192000, 20, 51},
    {VideoFormat::WebM, "webm", "webm", "libvpx-vp9", "libopus", 128000, 32, 63},
};

// A linear search of kFormats; a format with no row throws logic_error.
const FormatRow& RowOf(VideoFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row;
    throw std::logic_error("no such video format");
}

// Sets a private encoder option by name and turns a failure into an exception that names the
// option. This overload lets FFmpeg parse the text; the next one needs an integer option.
void SetOption(void* object, const char* name, const char* value) {
    CheckAv(av_opt_set(object, name, value, 0),
            std::string("Cannot set the encoder option ") + name);
}

void SetOption(void* object, const char* name, int64_t value) {
    CheckAv(av_opt_set_int(object, name, value, 0),
            std::string("Cannot set the encoder option ") + name);
}

// Looks the encoder up by its FFmpeg name, so libraries built without that encoder fail here with
// VideoError.
const AVCodec* FindEncoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw VideoError(std::string("The encoder ") + name + " is not available");
    return codec;
}

}  // namespace

// The extension is what follows the last dot, but only when that dot comes after the last "/":
// "clips.v2/take" gives nothing, "Clip.MP4" gives Mp4 once lowered, and ".webm" alone gives WebM.
// A backslash is not treated as a separator.
std::optional<VideoFormat> FormatOfPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FormatRow& row : kFormats)
        if (ext == row.extension) return row.format;
    return {};
}

// Sides below 2 are raised to 2, then one scale factor, never above 1, meets both the side limit
// and the pixel limit, so the shape is kept. Example: 10000 x 5000 gives min(8192/10000,
// sqrt(35389440/50000000) ≈ 0.841) = 0.8192, so 8192 x 4096; 9000 x 9000 is bound by the pixel
// limit (≈ 0.661) and gives 5948 x 5948.
std::pair<int, int> FitVideoSize(int width, int height) {
    width = std::max(width, 2);
    height = std::max(height, 2);
    double scale = std::min(1.0, double(kMaxVideoSide) / std::max(width, height));
    scale = std::min(scale, std::sqrt(double(kMaxVideoPixels) / (double(width) * height)));
    // Rounded down to even sides, so the limits hold after rounding.
    const auto side = [&](int v) { return std::max(int(v * scale) & ~1, 2); };
    return {side(width), side(height)};
}

// The product is taken in 64 bits so that a large width times height cannot overflow int before it
// is compared.
void CheckVideoSize(int width, int height) {
    if (width > kMaxVideoSide || height > kMaxVideoSide ||
        int64_t(width) * height > kMaxVideoPixels)
        throw VideoError("The video size " + std::to_string(width) + " x " +
                         std::to_string(height) + " is larger than the encoders take (at most " +
                         std::to_string(kMaxVideoSide) + " pixels a side and " +
                         std::to_string(kMaxVideoPixels) + " pixels in all, e.g. 8192 x 4320)");
}

int DefaultQuality(VideoFormat format) {
    return RowOf(format).defaultQuality;
}

int MaxQuality(VideoFormat format) {
    return RowOf(format).maxQuality;
}

// The state the FFmpeg calls share. Members are destroyed in reverse order, so the codec contexts
// and frames go before output, whose deleter closes the file.
struct VideoWriter::Impl {
    // The file is closed only when avio_open got that far, because the constructor can throw
    // before it. Freeing the context also frees its streams.
    struct OutputFree {
        void operator()(AVFormatContext* f) const {
            if (f->pb) avio_closep(&f->pb);
            avformat_free_context(f);
        }
    };

    WriterSettings settings;
    std::unique_ptr<AVFormatContext, OutputFree> output;
    CodecContextPtr videoCodec, soundCodec;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsPtr convert;
    FramePtr picture, soundFrame;
    // One packet is reused for every receive; av_interleaved_write_frame takes its data and leaves
    // it blank for the next.
    PacketPtr packet = NewPacket();
    // frames is both the next video pts, in units of 1/fps, and the count of frames sent;
    // soundSamples is the next sound pts, in samples at 48 kHz.
    int64_t frames = 0;
    int64_t soundSamples = 0;
    std::vector<float> pendingSound;  // interleaved stereo not yet encoded
    // True when the encoder takes FLTP, so that EncodeSound splits left and right into two planes.
    bool planarSound = false;
    bool finished = false;

    // Must run after output exists and before avio_open and the header, because it adds the stream
    // the header describes.
    void OpenVideo(const FormatRow& row) {
        const AVCodec* codec = FindEncoder(row.videoEncoder);
        videoCodec.reset(avcodec_alloc_context3(codec));
        if (!videoCodec) throw std::bad_alloc();
        AVCodecContext* c = videoCodec.get();
        c->width = settings.width;
        c->height = settings.height;
        c->time_base = AVRational{1, settings.fps};
        c->framerate = AVRational{settings.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        // A key frame at least every 10 seconds: 300 frames at 30 fps.
        c->gop_size = settings.fps * 10;
        c->thread_count = settings.threads;
        // Must be set before avcodec_open2, so that the encoder puts its headers in extradata for
        // the container instead of in the stream.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (settings.format == VideoFormat::Mp4) {
            SetOption(c->priv_data, "preset", "veryfast");
            // libx264's crf is set from its text form, so a quality of 20 is passed as "20".
            SetOption(c->priv_data, "crf", std::to_string(settings.quality).c_str());
        } else {
            c->bit_rate = 0;  // constant quality: crf alone decides
            SetOption(c->priv_data, "crf", settings.quality);
            // A "good" deadline with cpu-used 5 trades compression for speed; row-mt lets libvpx
            // split rows between threads.
            SetOption(c->priv_data, "deadline", "good");
            SetOption(c->priv_data, "cpu-used", 5);
            SetOption(c->priv_data, "row-mt", 1);
        }
        CheckAv(avcodec_open2(c, codec, nullptr), "Cannot open the video encoder");
        videoStream = avformat_new_stream(output.get(), nullptr);
        if (!videoStream) throw std::bad_alloc();
        // The muxer may replace this time base in avformat_write_header, which is why Encode
        // rescales each packet.
        videoStream->time_base = c->time_base;
        videoStream->avg_frame_rate = c->framerate;
        CheckAv(avcodec_parameters_from_context(videoStream->codecpar, c),
                "Cannot describe the video stream");

        // One picture buffer serves the whole file, in the encoder's format and size; WriteFrame
        // converts into it each time.
        picture = NewFrame();
        picture->format = c->pix_fmt;
        picture->width = c->width;
        picture->height = c->height;
        CheckAv(av_frame_get_buffer(picture.get(), 0), "Cannot allocate a video frame");
        // Size in and size out are the same, so only the pixel format changes: bitmap rows in
        // BGR24 become the three yuv420p planes. SWS_FULL_CHR_H_INP takes chroma from every input
        // pixel.
        convert.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr));
        if (!convert) throw VideoError("Cannot set up the colour conversion");
        // Full-range RGB in, limited-range BT.709 out, as the stream is tagged.
        sws_setColorspaceDetails(convert.get(), sws_getCoefficients(SWS_CS_ITU709), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    }

    // Called only with sound on and after OpenVideo, so the sound stream is the second stream.
    void OpenSound(const FormatRow& row) {
        const AVCodec* codec = FindEncoder(row.soundEncoder);
        soundCodec.reset(avcodec_alloc_context3(codec));
        if (!soundCodec) throw std::bad_alloc();
        AVCodecContext* c = soundCodec.get();
        // Float samples, planar or interleaved, whichever the encoder takes.
        c->sample_fmt = AV_SAMPLE_FMT_NONE;
        // sample_fmts ends with AV_SAMPLE_FMT_NONE and the first float format wins; a null list
        // leaves NONE, which throws below.
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) {
                c->sample_fmt = *f;
                break;
            }
        if (c->sample_fmt == AV_SAMPLE_FMT_NONE)
            throw VideoError(std::string("The encoder ") + row.soundEncoder +
                             " takes no float samples");
        planarSound = c->sample_fmt == AV_SAMPLE_FMT_FLTP;
        c->sample_rate = kSoundRate;
        // The default layout for two channels, which is stereo.
        av_channel_layout_default(&c->ch_layout, kSoundChannels);
        c->bit_rate = row.soundBitRate;
        c->time_base = AVRational{1, kSoundRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        CheckAv(avcodec_open2(c, codec, nullptr), "Cannot open the sound encoder");
        soundStream = avformat_new_stream(output.get(), nullptr);
        if (!soundStream) throw std::bad_alloc();
        soundStream->time_base = c->time_base;
        CheckAv(avcodec_parameters_from_context(soundStream->codecpar, c),
                "Cannot describe the sound stream");
        // Only allocated here; EncodeSound sets its fields and buffer again for each chunk.
        soundFrame = NewFrame();
    }

    // Sends a frame (nullptr drains) and writes every packet that comes out.
    void Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        CheckAv(avcodec_send_frame(codec, frame), "Cannot encode");
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means the encoder wants more input and EOF means a drain is complete; either
            // ends the loop, and any other negative result throws.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            CheckAv(got, "Cannot encode");
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            CheckAv(av_interleaved_write_frame(output.get(), packet.get()),
                    "Cannot write the video file");
        }
    }

    // Encodes `count` stereo frames from the front of pendingSound.
    void EncodeSound(int count) {
        AVCodecContext* c = soundCodec.get();
        // Unreferencing first gives each chunk a fresh buffer, because the encoder may still hold
        // the last one. The format, rate and layout must then be set again before
        // av_frame_get_buffer.
        av_frame_unref(soundFrame.get());
        soundFrame->format = c->sample_fmt;
        soundFrame->sample_rate = kSoundRate;
        CheckAv(av_channel_layout_copy(&soundFrame->ch_layout, &c->ch_layout), "Sound layout");
        soundFrame->nb_samples = count;
        CheckAv(av_frame_get_buffer(soundFrame.get(), 0), "Cannot allocate a sound frame");
        const float* in = pendingSound.data();
        if (planarSound) {
            auto* left = reinterpret_cast<float*>(soundFrame->data[0]);
            auto* right = reinterpret_cast<float*>(soundFrame->data[1]);
            // The interleaved input is L R L R: in[2i] goes to the left plane and in[2i+1] to the
            // right.
            for (int i = 0; i < count; ++i) {
                left[i] = in[2 * i];
                right[i] = in[2 * i + 1];
            }
        } else {
            std::copy(in, in + 2 * size_t(count), reinterpret_cast<float*>(soundFrame->data[0]));
        }
        // The pts counts samples, matching the 1/48000 time base: chunks of 1024 get 0, 1024,
        // 2048.
        soundFrame->pts = soundSamples;
        soundSamples += count;
        // Removes the frames just copied; any remainder waits for the next WriteSound or for
        // Finish.
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + 2 * size_t(count));
        Encode(c, soundStream, soundFrame.get());
    }
};

// All checks come before any FFmpeg allocation, so bad settings throw VideoError with nothing
// opened. After them come the muxer context, the encoders and their streams, the file, and the
// header.
VideoWriter::VideoWriter(const std::string& path, const WriterSettings& settings)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.settings = settings;
    // The odd test uses the remainder, so 1921 fails; yuv420p halves both sides for chroma.
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2)
        throw VideoError("The video size must be even and at least 2 x 2, not " +
                         std::to_string(settings.width) + " x " + std::to_string(settings.height));
    CheckVideoSize(settings.width, settings.height);
    if (settings.fps < 1 || settings.fps > 240)
        throw VideoError("The frame rate must be from 1 to 240");
    const FormatRow& row = RowOf(settings.format);
    if (settings.quality < 0 || settings.quality > row.maxQuality)
        throw VideoError("The quality must be from 0 to " + std::to_string(row.maxQuality));
    SilenceLibraryLog();
    AVFormatContext* raw = nullptr;
    // The muxer is named by the row, not guessed from the path's extension.
    CheckAv(avformat_alloc_output_context2(&raw, nullptr, row.muxer, path.c_str()),
            "Cannot set up the video file");
    m.output.reset(raw);
    m.OpenVideo(row);
    if (settings.sound) m.OpenSound(row);
    // The file is only created here; if this throws, the Impl's deleters free everything opened so
    // far.
    const int opened = avio_open(&m.output->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) throw VideoError("Cannot write \"" + path + "\": " + AvErrorText(opened));
    AVDictionary* options = nullptr;
    // avformat_write_header takes the options it uses out of the dictionary. The rest is freed
    // before the result is checked, so nothing leaks on failure.
    if (settings.format == VideoFormat::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(m.output.get(), &options);
    av_dict_free(&options);
    CheckAv(header, "Cannot write the video file's header");
}

VideoWriter::~VideoWriter() = default;

int64_t VideoWriter::FramesWritten() const {
    return impl_->frames;
}

// Converts the bitmap into the shared picture, stamps it with the next frame number and encodes it
// at once; packets may come out later, as the encoder buffers frames.
void VideoWriter::WriteFrame(const gdi::Bitmap& frame) {
    Impl& m = *impl_;
    if (frame.Width() != m.settings.width || frame.Height() != m.settings.height)
        throw std::invalid_argument("a video frame of the wrong size");
    // The encoder may still hold a reference to the last frame, so this makes the buffer writable,
    // copying it when needed, before sws_scale writes into it.
    CheckAv(av_frame_make_writable(m.picture.get()), "Cannot reuse the video frame");
    const uint8_t* source[1] = {frame.Data()};
    const int stride[1] = {frame.Stride()};
    sws_scale(m.convert.get(), source, stride, 0, frame.Height(), m.picture->data,
              m.picture->linesize);
    m.picture->pts = m.frames++;
    m.Encode(m.videoCodec.get(), m.videoStream, m.picture.get());
}

// The picture still holds the last converted pixels, so only the pts advances;
// av_frame_make_writable keeps those pixels when it has to copy. Before any WriteFrame there is no
// picture content, so the call throws.
void VideoWriter::RepeatFrame() {
    Impl& m = *impl_;
    if (m.frames == 0) throw std::logic_error("no frame to repeat");
    CheckAv(av_frame_make_writable(m.picture.get()), "Cannot reuse the video frame");
    m.picture->pts = m.frames++;
    m.Encode(m.videoCodec.get(), m.videoStream, m.picture.get());
}

// frames counts stereo pairs, so 2 * frames floats are read. Samples gather in pendingSound and go
// out in chunks of the encoder's frame_size, or 1024 when it reports 0. With a frame_size of 960,
// writing 2000 frames encodes two chunks and keeps 80.
void VideoWriter::WriteSound(const float* stereo, size_t frames) {
    Impl& m = *impl_;
    if (!m.soundCodec) throw std::logic_error("sound written to a video without sound");
    m.pendingSound.insert(m.pendingSound.end(), stereo, stereo + 2 * frames);
    const int chunk = m.soundCodec->frame_size > 0 ? m.soundCodec->frame_size : 1024;
    while (m.pendingSound.size() >= 2 * size_t(chunk)) m.EncodeSound(chunk);
}

// Drains video first, then encodes any partial sound chunk and drains sound;
// av_interleaved_write_frame orders the packets by time. avio_closep nulls pb, so the Impl deleter
// does not close the file again. If any step throws, finished stays false.
void VideoWriter::Finish() {
    Impl& m = *impl_;
    if (m.finished) return;
    m.Encode(m.videoCodec.get(), m.videoStream, nullptr);
    if (m.soundCodec) {
        if (!m.pendingSound.empty()) m.EncodeSound(static_cast<int>(m.pendingSound.size() / 2));
        m.Encode(m.soundCodec.get(), m.soundStream, nullptr);
    }
    CheckAv(av_write_trailer(m.output.get()), "Cannot finish the video file");
    CheckAv(avio_closep(&m.output->pb), "Cannot finish the video file");
    m.finished = true;
}

}  // namespace qv::video
