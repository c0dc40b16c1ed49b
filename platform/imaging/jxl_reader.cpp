// JPEG XL through libjxl: the picture, one page per frame of an animation (as
// GIF gives them), in 8 bits, turned as its orientation asks (libjxl does
// that), alpha composited on white, and its colour profile converted to sRGB.

#include <memory>
#include <vector>

#include <jxl/decode.h>

#include "platform/imaging/colour_profile.h"
#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// The cap on pages per file, checked at each frame header before any pixels of that frame are
// requested.
constexpr std::size_t kMaxFrames = 10000;

// Lets unique_ptr release the decoder on every exit, including each DecodeError thrown below.
struct DecoderDestroy {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};

}  // namespace

void DecodeJxl(const Source& src, Pictures& out) {
    std::unique_ptr<JxlDecoder, DecoderDestroy> dec(JxlDecoderCreate(nullptr));
    if (!dec) throw DecodeError("JPEG XL: out of memory");
    // A probe reads the frame headers only; otherwise every frame is decoded
    // up to the last one wanted, since a frame may build on the ones before.
    const bool pixels = !out.Request().sizes_only;
    // Basic info and frame headers are always needed for the sizes; the colour encoding and the
    // pixels are needed only when pixels are wanted.
    int events = JXL_DEC_BASIC_INFO | JXL_DEC_FRAME;
    if (pixels) events |= JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE;
    if (JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec.get(), src.data, src.size) != JXL_DEC_SUCCESS)
        throw DecodeError("JPEG XL: decoder refused the input");
    // The whole file is handed over at once, so NEED_MORE_INPUT below can only mean the data is
    // truncated.
    JxlDecoderCloseInput(dec.get());

    JxlBasicInfo info{};
    // Three 8-bit channels with rows padded to a multiple of 4 bytes; a picture with alpha
    // switches to four packed channels.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
    LoadedPicture picture;
    std::vector<std::uint8_t> rgba;  // with alpha: the rows before compositing
    std::vector<std::uint8_t> profile;
    int width = 0, height = 0;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
        switch (status) {
            case JXL_DEC_ERROR:
                throw DecodeError("JPEG XL: damaged picture data");
            case JXL_DEC_NEED_MORE_INPUT:
                throw DecodeError("JPEG XL: the file ends early");
            case JXL_DEC_BASIC_INFO: {
                if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS)
                    throw DecodeError("JPEG XL: damaged header");
                // The size as shown: orientations 5 to 8 swap the sides.
                const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
                width = int(swap ? info.ysize : info.xsize);
                height = int(swap ? info.xsize : info.ysize);
                // The coded sides are checked against the Picture maximum, and CheckSize then
                // applies the caller's limits to the sides as shown.
                if (info.xsize > std::uint32_t(kMaxPictureSide) ||
                    info.ysize > std::uint32_t(kMaxPictureSide))
                    throw DecodeError("JPEG XL: picture too large");
                CheckSize(width, height, src.limits);
                if (info.alpha_bits > 0) format.num_channels = 4, format.align = 0;
                break;
            }
            case JXL_DEC_COLOR_ENCODING: {
                std::size_t size = 0;
                // The profile of the decoded data is kept only when it is between 1 byte and 4
                // MiB; a failed read clears it, and an empty profile still goes to ConvertToSrgb.
                if (JxlDecoderGetICCProfileSize(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                &size) == JXL_DEC_SUCCESS &&
                    size > 0 && size <= (4u << 20)) {
                    profile.resize(size);
                    if (JxlDecoderGetColorAsICCProfile(dec.get(), nullptr,
                                                       JXL_COLOR_PROFILE_TARGET_DATA,
                                                       profile.data(), size) != JXL_DEC_SUCCESS)
                        profile.clear();
                }
                break;
            }
            case JXL_DEC_FRAME:
                // One page per frame shown (libjxl blends the layers of a
                // frame into the whole picture).
                if (out.size() >= kMaxFrames) throw DecodeError("JPEG XL: too many frames");
                // Each frame is checked against what the earlier pages left of the file's total
                // limit. In a probe, the frame is recorded by its size only.
                CheckSize(width, height, RemainingLimits(out, src.limits));
                if (!pixels) out.Skip(width, height);
                break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                std::size_t need = 0;
                if (JxlDecoderImageOutBufferSize(dec.get(), &format, &need) != JXL_DEC_SUCCESS)
                    throw DecodeError("JPEG XL: damaged header");
                void* buffer = nullptr;
                std::size_t size = 0;
                // With alpha, libjxl fills rgba, sized width x height x 4 (100x50 gives 20000
                // bytes). Otherwise it writes straight into the Picture, which is resized only
                // when its sides differ, so skipped frames reuse one buffer.
                if (format.num_channels == 4) {
                    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
                    buffer = rgba.data(), size = rgba.size();
                } else {
                    if (picture.picture.Width() != width || picture.picture.Height() != height)
                        picture.picture.ResizeForOverwrite(width, height);
                    buffer = picture.picture.Data(), size = picture.picture.SizeBytes();
                }
                // libjxl's required size must fit in the buffer offered, or the layout is refused.
                if (need > size || JxlDecoderSetImageOutBuffer(dec.get(), &format, buffer, size) !=
                                       JXL_DEC_SUCCESS)
                    throw DecodeError("JPEG XL: unexpected picture layout");
                break;
            }
            case JXL_DEC_FULL_IMAGE: {
                // A frame before the first wanted page is still decoded, since later frames may
                // build on it, but it is recorded only by its size.
                if (!out.WantsNext()) {
                    out.Skip(width, height);
                } else {
                    picture.format = "jxl";
                    if (format.num_channels == 4) {
                        picture.picture.ResizeForOverwrite(width, height);
                        for (int y = 0; y < height; ++y) {
                            const std::uint8_t* s =
                                rgba.data() + std::size_t(y) * std::size_t(width) * 4;
                            std::uint8_t* d = picture.picture.Row(y);
                            for (int x = 0; x < width; ++x, s += 4, d += 3) {
                                const int a = s[3];
                                // Each channel is blended over white with rounding: red 0 at alpha
                                // 128 gives (0 + 255*127 + 127)/255 = 127, and alpha 0 gives 255.
                                // Reading s[2], s[1], s[0] turns RGBA into the Picture's BGR.
                                d[0] = std::uint8_t((s[2] * a + 255 * (255 - a) + 127) / 255);
                                d[1] = std::uint8_t((s[1] * a + 255 * (255 - a) + 127) / 255);
                                d[2] = std::uint8_t((s[0] * a + 255 * (255 - a) + 127) / 255);
                            }
                        }
                    } else {
                        // Without alpha, libjxl wrote RGB into the Picture, so red and blue swap
                        // in place.
                        for (int y = 0; y < height; ++y) {
                            std::uint8_t* d = picture.picture.Row(y);
                            for (int x = 0; x < width; ++x, d += 3) std::swap(d[0], d[2]);
                        }
                    }
                    // The conversion to sRGB comes after the rows are in BGR order.
                    ConvertToSrgb(picture.picture, profile);
                    out.push_back(std::move(picture));
                    // The moved-from object is reset, so the next frame starts with an empty
                    // Picture and no stale format.
                    picture = LoadedPicture{};
                }
                // Stops as soon as the request has every page it wants, without decoding the
                // remaining frames.
                if (out.Done()) return;
                break;
            }
            case JXL_DEC_SUCCESS:
                // Reaching the end of the file with out still empty is refused.
                if (out.empty()) throw DecodeError("JPEG XL: no picture in the file");
                return;
            // Any other status is ignored, and decoding continues.
            default:
                break;
        }
    }
}

}  // namespace qv::imaging::detail
