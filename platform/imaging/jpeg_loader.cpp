// The JPEG-only loader of qv_imaging_core.

#include <cstring>

#include "platform/imaging/decoders.h"
#include "platform/imaging/loader.h"

namespace qv::imaging {

std::vector<LoadedPicture> LoadJpegPictures(const std::string& path, const DecodeLimits& limits) {
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return {};
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) != 0) return {};
    return detail::DecodeOrPlaceholder("jpeg", detail::DecodeJpeg,
                                       detail::Source{bytes.data(), bytes.size(), "jpg", limits});
}

}  // namespace qv::imaging
