// HEIC, HEIF and AVIF through libheif (libde265 for HEVC, dav1d for AV1).
// Every top-level image is a page, the primary one first. libheif applies
// the file's rotation and mirroring (irot, imir) and its crop; the Exif
// orientation such a file also carries (phones write both) describes the
// same turn for readers that know no HEIF boxes, so it is not applied a
// second time. A file without any irot or imir box (some converters copy a
// JPEG's Exif segment and write no box) is turned as its Exif orientation
// asks. 10- and 12-bit
// pictures are reduced to 8 bits with rounding; alpha is composited on
// white; the colour profile (ICC, or coded primaries) is converted to sRGB.
// A reduced picture comes from the embedded thumbnail when that is enough.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <libheif/heif.h>

#include "platform/imaging/colour_profile.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/exif.h"
#include "platform/imaging/orientation.h"

namespace qv::imaging::detail {
namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;

void Check(const heif_error& e) {
    if (e.code != heif_error_Ok) throw DecodeError(std::string("HEIF: ") + e.message);
}

// Whether the file's properties hold a rotation or mirroring box: a box of
// 9 bytes (size, type, one byte) named irot or imir inside the top-level
// meta box.
bool HasTransformBoxes(const std::uint8_t* d, std::size_t n) {
    auto be32 = [&](std::size_t at) {
        return std::uint64_t(d[at]) << 24 | std::uint64_t(d[at + 1]) << 16 |
               std::uint64_t(d[at + 2]) << 8 | d[at + 3];
    };
    std::size_t at = 0;
    while (at + 8 <= n) {
        std::uint64_t size = be32(at);
        std::size_t header = 8;
        if (size == 1 && at + 16 <= n) size = be32(at + 8) << 32 | be32(at + 12), header = 16;
        if (size == 0 || size < header || size > n - at) size = n - at;  // to the end
        if (std::memcmp(d + at + 4, "meta", 4) == 0) {
            const std::size_t end = at + std::size_t(size);
            for (std::size_t i = at + header + 4; i + 5 <= end; ++i)
                if (d[i] == 'i' &&
                    (std::memcmp(d + i, "irot", 4) == 0 || std::memcmp(d + i, "imir", 4) == 0) &&
                    be32(i - 4) == 9)
                    return true;
            return false;
        }
        at += std::size_t(size);
    }
    return false;
}

// The orientation of the image's Exif block (1 when none). The block starts
// with the offset of its TIFF header.
int ExifOrientationOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return 1;
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size < 8 || size > (1u << 20)) return 1;
    std::vector<std::uint8_t> block(size);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return 1;
    const std::size_t skip = std::size_t(block[0]) << 24 | std::size_t(block[1]) << 16 |
                             std::size_t(block[2]) << 8 | block[3];
    if (skip > size - 4) return 1;
    std::vector<std::uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), block.begin() + 4 + std::ptrdiff_t(skip), block.end());
    return ExifOrientation(segment.data(), segment.size());
}

// The thumbnail, when it covers reduce_to on its longer side and has the
// picture's proportions (no bars).
Handle ThumbnailFor(heif_image_handle* main, int reduce_to) {
    const int count = heif_image_handle_get_number_of_thumbnails(main);
    if (count <= 0) return nullptr;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(std::min(count, 16)));
    heif_image_handle_get_list_of_thumbnail_IDs(main, ids.data(), int(ids.size()));
    const double ratio =
        double(heif_image_handle_get_width(main)) / heif_image_handle_get_height(main);
    for (heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(main, id, &raw).code != heif_error_Ok) continue;
        Handle thumb(raw);
        const int w = heif_image_handle_get_width(raw), h = heif_image_handle_get_height(raw);
        if (w <= 0 || h <= 0 || std::max(w, h) < reduce_to) continue;
        if (std::abs(double(w) / h - ratio) > 0.02 * ratio) continue;
        return thumb;
    }
    return nullptr;
}

// The colour profile of the decoded picture, as an ICC profile; empty for
// sRGB or none.
std::vector<std::uint8_t> ProfileOf(const heif_image* image, const heif_image_handle* handle) {
    heif_color_profile_type type = heif_image_get_color_profile_type(image);
    const bool from_image = type != heif_color_profile_type_not_present;
    if (!from_image) type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        const std::size_t size = from_image ? heif_image_get_raw_color_profile_size(image)
                                            : heif_image_handle_get_raw_color_profile_size(handle);
        std::vector<std::uint8_t> bytes(size);
        const heif_error e = from_image
                                 ? heif_image_get_raw_color_profile(image, bytes.data())
                                 : heif_image_handle_get_raw_color_profile(handle, bytes.data());
        if (e.code != heif_error_Ok) bytes.clear();
        return bytes;
    }
    if (type == heif_color_profile_type_nclx) {
        heif_color_profile_nclx* raw = nullptr;
        const heif_error e = from_image ? heif_image_get_nclx_color_profile(image, &raw)
                                        : heif_image_handle_get_nclx_color_profile(handle, &raw);
        std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);
        if (e.code != heif_error_Ok || !nclx) return {};
        return ProfileFromCodedColours(nclx->color_primaries, nclx->transfer_characteristics);
    }
    return {};
}

// Decodes the image into blue-green-red rows; a thumbnail without a colour
// profile of its own has its picture's (colours).
Picture DecodeImage(heif_image_handle* handle, heif_image_handle* colours,
                    const DecodeLimits& limits) {
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    const bool deep = bits > 8;
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    heif_image* raw = nullptr;
    Check(heif_decode_image(handle, &raw, heif_colorspace_RGB, chroma, options.get()));
    Image image(raw);
    const int width = heif_image_get_width(raw, heif_channel_interleaved);
    const int height = heif_image_get_height(raw, heif_channel_interleaved);
    CheckSize(width, height, limits);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (plane == nullptr) throw DecodeError("HEIF: no picture data");
    const int range = deep ? heif_image_get_bits_per_pixel_range(raw, heif_channel_interleaved) : 8;
    if (range < 8 || range > 16) throw DecodeError("HEIF: unexpected bit depth");
    const std::uint32_t max = (1u << range) - 1;
    const int channels = alpha ? 4 : 3;

    Picture picture;
    picture.ResizeForOverwrite(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = plane + std::size_t(y) * std::size_t(stride);
        std::uint8_t* d = picture.Row(y);
        for (int x = 0; x < width; ++x, d += 3) {
            std::uint32_t c[4];
            for (int k = 0; k < channels; ++k) {
                if (deep) {
                    const std::uint32_t v =
                        std::min<std::uint32_t>(max, std::uint32_t(s[0] | s[1] << 8));
                    c[k] = (v * 255 + max / 2) / max;  // to 8 bits, rounded
                    s += 2;
                } else {
                    c[k] = *s++;
                }
            }
            if (alpha) {
                const std::uint32_t a = c[3];
                for (int k = 0; k < 3; ++k) c[k] = (c[k] * a + 255 * (255 - a) + 127) / 255;
            }
            d[0] = std::uint8_t(c[2]), d[1] = std::uint8_t(c[1]), d[2] = std::uint8_t(c[0]);
        }
    }
    ConvertToSrgb(picture, ProfileOf(raw, colours));
    return picture;
}

}  // namespace

void DecodeHeif(const Source& src, Pictures& out) {
    Context context(heif_context_alloc());
    if (!context) throw DecodeError("HEIF: out of memory");
    heif_context_set_maximum_image_size_limit(context.get(), src.limits.max_side);
    Check(heif_context_read_from_memory_without_copy(context.get(), src.data, src.size, nullptr));

    // The primary image first, then the other top-level images in file order.
    const int count = heif_context_get_number_of_top_level_images(context.get());
    if (count <= 0) throw DecodeError("HEIF: no image");
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), count);
    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(context.get(), &primary).code == heif_error_Ok) {
        const auto it = std::find(ids.begin(), ids.end(), primary);
        if (it != ids.end()) std::rotate(ids.begin(), it, it + 1);
    }
    const bool boxes = HasTransformBoxes(src.data, src.size);
    for (heif_item_id id : ids) {
        if (out.Done()) return;
        heif_image_handle* raw = nullptr;
        Check(heif_context_get_image_handle(context.get(), id, &raw));
        Handle handle(raw);
        // The size as decoded: libheif gives it after rotation and crop.
        const int width = heif_image_handle_get_width(raw);
        const int height = heif_image_handle_get_height(raw);
        const DecodeLimits limits = RemainingLimits(out, src.limits);
        CheckSize(width, height, limits);
        const int orientation = boxes ? 1 : ExifOrientationOf(raw);
        const bool swap = OrientationSwapsSides(orientation);
        if (!out.WantsNext()) {
            out.Skip(swap ? height : width, swap ? width : height, orientation);
            continue;
        }
        LoadedPicture picture;
        picture.format = "heif";
        const int reduce_to = out.Request().reduce_to;
        Handle thumb = reduce_to > 0 && std::max(width, height) > reduce_to
                           ? ThumbnailFor(raw, reduce_to)
                           : nullptr;
        picture.picture = DecodeImage(thumb ? thumb.get() : raw, raw, limits);
        if (orientation != 1) picture.picture = Orient(picture.picture, orientation);
        out.push_back(std::move(picture), orientation);
    }
}

}  // namespace qv::imaging::detail
