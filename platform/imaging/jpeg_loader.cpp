// The JPEG-only loader of qv_imaging_core.

#include "platform/imaging/decoders.h"
#include "platform/imaging/loader.h"

namespace qv::imaging {

// Reads the whole file and returns an empty vector if that fails; otherwise it decodes with a
// default request and returns the pictures kept.
std::vector<LoadedPicture> LoadJpegPictures(const std::string& path, const DecodeLimits& limits) {
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return {};
    bool recognised = false;
    detail::Pictures pictures =
        detail::DecodeJpegPages(bytes.data(), bytes.size(), limits, {}, &recognised);
    return std::move(pictures.Kept());
}

}  // namespace qv::imaging
