// What every decoder shares: the size checks, reading a file whole, and
// turning a failed decode into the placeholder.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/imaging/decoders.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {
namespace detail {

void CheckSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    if (!SizeAllowed(width, height, limits))
        throw DecodeError("picture size not allowed: " + std::to_string(width) + " x " +
                          std::to_string(height));
}

DecodeLimits RemainingLimits(const Pictures& so_far, const DecodeLimits& limits) {
    std::int64_t used = 0;
    for (const LoadedPicture& p : so_far)
        used += std::int64_t(p.picture.Width()) * p.picture.Height();
    DecodeLimits next = limits;
    next.max_pixels = std::min(limits.max_pixels, limits.max_total_pixels - used);
    return next;
}

int DpiFromPerMetre(double per_metre) {
    if (!(per_metre > 0) || per_metre > 1e9) return 0;
    const double dpi = std::round(per_metre * 0.0254);
    return dpi >= 1 && dpi <= 65535 ? static_cast<int>(dpi) : 0;
}

// Files above this size are not pictures we could show (a 200-megapixel
// picture uncompressed at 16 bits per channel is 1.2 GB).
constexpr std::size_t kMaxFileSize = std::size_t(2) << 30;

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) return false;
    struct stat st;
    if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        std::size_t(st.st_size) > kMaxFileSize)
        return false;
    bytes.resize(std::size_t(st.st_size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

Pictures DecodeOrPlaceholder(const char* format, Decoder decode, const Source& src) {
    Pictures pictures;
    try {
        decode(src, pictures);
        if (!pictures.empty()) {
            for (LoadedPicture& p : pictures) p.format = format;
            return pictures;
        }
    } catch (const std::exception&) {
        // Damaged: the pages decoded so far stay, the placeholder follows.
    }
    LoadedPicture placeholder;
    placeholder.picture = PlaceholderPicture();
    placeholder.format = format;
    placeholder.placeholder = true;
    pictures.push_back(std::move(placeholder));
    return pictures;
}

}  // namespace detail

}  // namespace qv::imaging
