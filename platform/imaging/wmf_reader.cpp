// Windows Metafile through libwmf, drawn by its GD device at 96 dots per
// inch (a metafile without a placeable header at libwmf's own default size),
// no larger than kMaxSide on its longer side. The device hands the drawing
// over as a PNG file in a buffer of its own (its in-memory picture could not
// be freed: libwmf exports no way to), which our PNG reader decodes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include "platform/imaging/decoders.h"

namespace qv::imaging::detail {
namespace {

// A vector picture is drawn, not decoded: no need for more than a screen.
constexpr unsigned int kMaxSide = 4096;

// The length of the PNG file the device wrote (it gives none): its chunks
// up to the end chunk. The device writes whole, well-formed files.
std::size_t PngLength(const std::uint8_t* png) {
    std::size_t at = 8;
    for (;;) {
        const std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 |
                                   std::size_t(png[at + 2]) << 8 | png[at + 3];
        const bool end = std::memcmp(png + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end) return at;
    }
}

// libwmf allocates what the header declares (the largest record) before it
// reads anything: a few bytes could ask for gigabytes. Walk the header and
// the records first: each record within the file and within the declared
// largest, which must itself fit in the file.
void CheckRecords(const std::uint8_t* d, std::size_t n) {
    auto u16 = [&](std::size_t at) { return std::uint32_t(d[at] | d[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::size_t pos = n >= 22 && std::memcmp(d, "\xD7\xCD\xC6\x9A", 4) == 0 ? 22 : 0;
    if (n - pos < 18 || u16(pos + 2) != 9) throw DecodeError("WMF: bad header");
    const std::size_t largest = std::size_t(u32(pos + 12)) * 2;
    pos += 18;
    if (largest > n - pos) throw DecodeError("WMF: records larger than the file");
    while (n - pos >= 6) {
        const std::size_t size = std::size_t(u32(pos)) * 2;
        if (size < 6 || size > n - pos || size > largest)
            throw DecodeError("WMF: a record beyond the file");
        if (u16(pos + 4) == 0) return;  // the end record
        pos += size;
    }
    throw DecodeError("WMF: no end record");
}

struct ApiCloser {
    void operator()(wmfAPI* api) const {
        wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

}  // namespace

void DecodeWmf(const Source& src, Pictures& out) {
    CheckRecords(src.data, src.size);
    // libwmf and the gd and font code under it keep global state: the
    // editor's worker threads must not run two metafiles at once.
    static std::mutex one_at_a_time;
    const std::lock_guard lock(one_at_a_time);
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw != nullptr) wmf_api_destroy(raw);
        throw DecodeError("WMF: cannot start the metafile player");
    }
    std::unique_ptr<wmfAPI, ApiCloser> api(raw);
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY;  // the buffer stays libwmf's
    if (src.size > 0x7FFFFFFF ||
        wmf_mem_open(api.get(), const_cast<unsigned char*>(src.data), long(src.size)) != wmf_E_None)
        throw DecodeError("WMF: cannot open");
    wmfD_Rect bbox;
    if (wmf_scan(api.get(), 0, &bbox) != wmf_E_None) throw DecodeError("WMF: damaged metafile");
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None || width == 0 ||
        height == 0)
        throw DecodeError("WMF: no size");
    if (std::max(width, height) > kMaxSide) {
        const double scale = double(kMaxSide) / std::max(width, height);
        width = std::max(1u, unsigned(std::lround(width * scale)));
        height = std::max(1u, unsigned(std::lround(height * scale)));
    }
    CheckSize(width, height, RemainingLimits(out, src.limits));
    if (!out.WantsNext()) {
        out.Skip(int(width), int(height));
        return;
    }
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    if (wmf_play(api.get(), 0, &bbox) != wmf_E_None || device->memory == nullptr ||
        std::memcmp(device->memory, "\x89PNG", 4) != 0)
        throw DecodeError("WMF: cannot draw");
    const auto* png = reinterpret_cast<const std::uint8_t*>(device->memory);
    Pictures drawn;
    DecodePng(Source{png, PngLength(png), "png", src.limits}, drawn);
    if (drawn.Kept().empty()) throw DecodeError("WMF: nothing drawn");
    LoadedPicture picture = std::move(drawn.Kept().front());
    picture.params = EncoderParams{};
    out.push_back(std::move(picture));
}

}  // namespace qv::imaging::detail
