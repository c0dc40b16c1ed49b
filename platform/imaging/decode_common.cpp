// What every decoder shares: the size checks, reading a file whole, and
// turning a failed decode into the placeholder.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/imaging/decoders.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace detail {

void CheckSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    if (!SizeAllowed(width, height, limits))
        throw DecodeError("picture size not allowed: " + std::to_string(width) + " x " +
                          std::to_string(height));
}

// The next page may take no more than its own limit or what the file's total leaves; e.g.
// max_pixels 50,000,000, max_total_pixels 100,000,000 and 80,000,000 pixels met give 20,000,000.
DecodeLimits RemainingLimits(const Pictures& so_far, const DecodeLimits& limits) {
    DecodeLimits next = limits;
    next.max_pixels = std::min(limits.max_pixels, limits.max_total_pixels - so_far.Pixels());
    return next;
}

void Pictures::push_back(LoadedPicture picture, int orientation) {
    // Asked before Skip, because Skip adds the page and so moves size() on to the next index.
    const bool wanted = WantsNext();
    Skip(picture.picture.Width(), picture.picture.Height(), orientation);
    if (wanted) kept_.push_back(std::move(picture));
}

void Pictures::Skip(int width, int height, int orientation) {
    pages_.push_back(PageInfo{width, height, {}, false, orientation, {}});
    pixels_ += std::int64_t(width) * height;
}

bool Pictures::WantsNext() const {
    if (request_.sizes_only) return false;
    // With page 2, only the page met after two others is wanted; page -1 wants every one.
    return request_.page < 0 || std::size_t(request_.page) == size();
}

bool Pictures::Done() const {
    // A sizes-only request is never done, since it needs every page's size; page 2 is done once
    // three pages were met.
    return !request_.sizes_only && request_.page >= 0 && size() > std::size_t(request_.page);
}

int DpiFromPerMetre(double per_metre) {
    // The negated test also rejects NaN; 0.0254 is metres per inch, so 2835 per metre gives 72.
    if (!(per_metre > 0) || per_metre > 1e9) return 0;
    const double dpi = std::round(per_metre * 0.0254);
    return dpi >= 1 && dpi <= 65535 ? static_cast<int>(dpi) : 0;
}

constexpr int kPlaceholderSide = 256;  // PlaceholderPicture's size

Pictures DecodeOrPlaceholder(const char* format, Decoder decode, const Source& src,
                             const PageRequest& request) {
    Pictures pictures(request);
    bool failed = false;
    std::string reason = "no picture found in the file";
    try {
        decode(src, pictures);
    } catch (const std::exception& e) {
        // Damaged: the pages met so far stay, the placeholder follows.
        failed = true;
        reason = e.what();
    }
    // A decoder that returns no page without throwing keeps the default reason.
    if (failed || pictures.empty()) {
        // Asked before Skip, for the same reason as in push_back.
        const bool wanted = pictures.WantsNext();
        LoadedPicture placeholder;
        placeholder.placeholder = true;
        if (wanted) placeholder.picture = PlaceholderPicture();
        // The placeholder's page is recorded even when its pixels are not wanted, so a sizes-only
        // request lists it too.
        pictures.Skip(kPlaceholderSide, kPlaceholderSide);
        pictures.Pages().back().placeholder = true;
        pictures.Pages().back().reason = reason;
        if (wanted) pictures.Kept().push_back(std::move(placeholder));
    }
    for (LoadedPicture& p : pictures.Kept()) p.format = format;
    for (PageInfo& p : pictures.Pages()) p.format = format;
    return pictures;
}

Pictures DecodeJpegPages(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                         const PageRequest& request, bool* recognised) {
    *recognised = size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0;
    // Not JPEG: no pages and no placeholder.
    if (!*recognised) return Pictures(request);
    return DecodeOrPlaceholder("jpeg", DecodeJpeg, Source{data, size, "jpg", limits}, request);
}

}  // namespace detail

}  // namespace qv::imaging
