// WebP through libwebp. A still picture decodes straight into blue-green-red
// rows (a reduced one scaled by the decoder); an animation gives one page per
// frame, each as the animation shows it (libwebp's animation decoder does the
// blending and disposal), as GIF frames do. Alpha is composited on white; an
// ICC profile is converted to sRGB.

#include <algorithm>
#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "platform/imaging/colour_profile.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// More frames than any real animation; each frame is a whole picture.
constexpr std::uint32_t kMaxFrames = 10000;

struct DemuxDelete {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDelete {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
struct OutputFree {
    WebPDecBuffer* buffer;
    ~OutputFree() { WebPFreeDecBuffer(buffer); }
};

std::vector<std::uint8_t> Profile(const WebPData& data) {
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&data));
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG)) return {};
    WebPChunkIterator chunk;
    std::vector<std::uint8_t> profile;
    if (WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk))
        profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return profile;
}

// Blue-green-red-alpha rows over white into the picture.
void Composite(const std::uint8_t* bgra, int stride, Picture& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* s = bgra + std::size_t(y) * std::size_t(stride);
        std::uint8_t* d = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, s += 4, d += 3) {
            const int a = s[3];
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t((s[k] * a + 255 * (255 - a) + 127) / 255);
        }
    }
}

// The size a reduced decode gives: the picture scaled so that its longer
// side is reduce_to (never enlarged).
void ReducedSize(int width, int height, int reduce_to, int* w, int* h) {
    *w = width, *h = height;
    if (reduce_to <= 0 || std::max(width, height) <= reduce_to) return;
    const double scale = double(reduce_to) / std::max(width, height);
    *w = std::max(1, int(width * scale + 0.5));
    *h = std::max(1, int(height * scale + 0.5));
}

void DecodeStill(const Source& src, const WebPBitstreamFeatures& features, Pictures& out) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw DecodeError("WebP: library version mismatch");
    OutputFree guard{&config.output};
    int width = features.width, height = features.height;
    ReducedSize(width, height, out.Request().reduce_to, &width, &height);
    if (width != features.width || height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    LoadedPicture picture;
    picture.format = "webp";
    picture.picture.ResizeForOverwrite(width, height);
    std::vector<std::uint8_t> bgra;
    config.output.is_external_memory = 1;
    if (features.has_alpha) {
        bgra.resize(std::size_t(width) * std::size_t(height) * 4);
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = bgra.data();
        config.output.u.RGBA.stride = width * 4;
        config.output.u.RGBA.size = bgra.size();
    } else {
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = picture.picture.Data();
        config.output.u.RGBA.stride = picture.picture.Stride();
        config.output.u.RGBA.size = picture.picture.SizeBytes();
    }
    const VP8StatusCode status = WebPDecode(src.data, src.size, &config);
    if (status != VP8_STATUS_OK)
        throw DecodeError("WebP: damaged picture data (" + std::to_string(int(status)) + ")");
    if (features.has_alpha) Composite(bgra.data(), width * 4, picture.picture);
    ConvertToSrgb(picture.picture, Profile(WebPData{src.data, src.size}));
    out.push_back(std::move(picture));
}

// The animation decoder, kept between two requests for its frames: the next
// frame is drawn over the canvas it holds.
struct AnimationState : ResumeState {
    std::unique_ptr<WebPAnimDecoder, AnimDelete> decoder;
    int width = 0, height = 0;
    std::uint32_t frames = 0;
    std::vector<std::uint8_t> profile;
};

std::unique_ptr<AnimationState> OpenAnimation(const Source& src) {
    const WebPData data{src.data, src.size};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) throw DecodeError("WebP: library version mismatch");
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    auto state = std::make_unique<AnimationState>();
    state->decoder.reset(WebPAnimDecoderNew(&data, &options));
    if (!state->decoder) throw DecodeError("WebP: damaged animation");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(state->decoder.get(), &info))
        throw DecodeError("WebP: damaged animation");
    state->width = int(info.canvas_width), state->height = int(info.canvas_height);
    CheckSize(state->width, state->height, src.limits);
    if (info.frame_count == 0) throw DecodeError("WebP: animation without frames");
    state->frames = std::min(info.frame_count, kMaxFrames);
    state->profile = Profile(data);
    return state;
}

void DecodeAnimation(const Source& src, Pictures& out) {
    std::unique_ptr<AnimationState> state = TakeResumeState<AnimationState>(src, out);
    if (!state) state = OpenAnimation(src);
    WebPAnimDecoder* decoder = state->decoder.get();
    const int width = state->width, height = state->height;
    const std::uint32_t frames = state->frames;
    const std::vector<std::uint8_t>& profile = state->profile;
    for (std::uint32_t i = std::uint32_t(out.size()); i < frames && !out.Done(); ++i) {
        CheckSize(width, height, RemainingLimits(out, src.limits));
        // Frames after the wanted one need no decoding; frames before it do,
        // as each is drawn over the previous ones.
        const bool wanted = out.WantsNext();
        if (!wanted && out.Request().sizes_only) {
            out.Skip(width, height);
            continue;
        }
        std::uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &canvas, &timestamp))
            throw DecodeError("WebP: damaged animation frame " + std::to_string(i + 1));
        if (!wanted) {
            out.Skip(width, height);
            continue;
        }
        LoadedPicture picture;
        picture.format = "webp";
        picture.picture.ResizeForOverwrite(width, height);
        Composite(canvas, width * 4, picture.picture);
        ConvertToSrgb(picture.picture, profile);
        out.push_back(std::move(picture));
        if (out.Done() && i + 1 < frames) KeepResumeState(src, out, std::move(state));
    }
}

}  // namespace

void DecodeWebp(const Source& src, Pictures& out) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(src.data, src.size, &features) != VP8_STATUS_OK)
        throw DecodeError("WebP: not a readable WebP file");
    if (features.has_animation) return DecodeAnimation(src, out);
    CheckSize(features.width, features.height, src.limits);
    if (!out.WantsNext()) {
        out.Skip(features.width, features.height);
        return;
    }
    DecodeStill(src, features, out);
}

}  // namespace qv::imaging::detail
