// One page at a time: the loader's format table decides, and each reader
// records every page it meets but decodes only the pixels asked for (none
// for a probe). The readers that can decode at a reduced scale (JPEG by DCT
// scaling or its Exif thumbnail, JPEG 2000 by resolution level) do so for a
// reduced picture; a final resample fits it.

#include "platform/imaging/page_loader.h"

#include <algorithm>

#include "platform/imaging/decoders.h"
#include "platform/imaging/format_registry.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {

namespace {

using detail::PageRequest;
using detail::Pictures;

LoadedPicture Placeholder(std::string format) {
    LoadedPicture p;
    p.picture = PlaceholderPicture();
    p.format = std::move(format);
    p.placeholder = true;
    return p;
}

std::vector<PageInfo> Probe(const std::uint8_t* data, std::size_t size, const std::string& name,
                            const DecodeLimits& limits) {
    PageRequest request;
    request.sizes_only = true;
    bool recognised = false;
    Pictures pages = detail::DecodePages(data, size, name, limits, request, &recognised);
    return std::move(pages.Pages());
}

LoadedPicture Load(const std::uint8_t* data, std::size_t size, const std::string& name, int index,
                   int reduce_to, const DecodeLimits& limits, bool params_only = false) {
    PageRequest request;
    request.params_only = params_only;
    request.page = std::max(index, 0);
    request.sizes_only = index < 0;  // no such page: only the format is needed
    request.reduce_to = reduce_to;
    bool recognised = false;
    Pictures pages = detail::DecodePages(data, size, name, limits, request, &recognised);
    std::string format = pages.Pages().empty() ? std::string() : pages.Pages().front().format;
    if (index < 0 || pages.Kept().empty()) return Placeholder(std::move(format));
    return std::move(pages.Kept().front());
}

LoadedPicture Reduce(LoadedPicture page, int max_side) {
    const int w = page.picture.Width(), h = page.picture.Height();
    if (max_side < 1 || (w <= max_side && h <= max_side)) return page;
    const double scale = std::min(double(max_side) / w, double(max_side) / h);
    const int rw = std::clamp(int(w * scale + 0.5), 1, max_side);
    const int rh = std::clamp(int(h * scale + 0.5), 1, max_side);
    page.picture = Resample(page.picture, rw, rh, Filter::kLanczos3);
    return page;
}

// Formats registered from above (video files) read the file by its path
// themselves; without a probe or page function they load every picture.
std::vector<PageInfo> ProbeRegistered(const RegisteredFormat& f, const std::string& path,
                                      const DecodeLimits& limits) {
    if (f.probe) return f.probe(path, limits);
    std::vector<PageInfo> info;
    for (const LoadedPicture& p : f.load(path, limits))
        info.push_back({p.picture.Width(), p.picture.Height(), p.format, p.placeholder, 1, {}});
    return info;
}

LoadedPicture LoadRegistered(const RegisteredFormat& f, const std::string& path, int index,
                             const DecodeLimits& limits) {
    if (f.page) return f.page(path, index, limits);
    std::vector<LoadedPicture> pages = f.load(path, limits);
    if (index < 0 || std::size_t(index) >= pages.size())
        return Placeholder(pages.empty() ? std::string() : pages.front().format);
    return std::move(pages[std::size_t(index)]);
}

}  // namespace

std::vector<PageInfo> ProbePictures(const std::string& path, const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path))
        return ProbeRegistered(*f, path, limits);
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return {};
    return Probe(bytes.data(), bytes.size(), path, limits);
}

std::vector<PageInfo> ProbePicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                              const std::string& name, const DecodeLimits& limits) {
    return Probe(data, size, name, limits);
}

LoadedPicture LoadPicture(const std::string& path, int index, const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path))
        return LoadRegistered(*f, path, index, limits);
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return Placeholder({});
    return Load(bytes.data(), bytes.size(), path, index, 0, limits);
}

LoadedPicture LoadPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                    const std::string& name, int index,
                                    const DecodeLimits& limits) {
    return Load(data, size, name, index, 0, limits);
}

LoadedPicture LoadReducedPicture(const std::string& path, int index, int max_side,
                                 const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path))
        return Reduce(LoadRegistered(*f, path, index, limits), max_side);
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadWholeFile(path, bytes)) return Placeholder({});
    return Reduce(Load(bytes.data(), bytes.size(), path, index, std::max(max_side, 0), limits),
                  max_side);
}

LoadedPicture LoadReducedPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                           const std::string& name, int index, int max_side,
                                           const DecodeLimits& limits) {
    return Reduce(Load(data, size, name, index, std::max(max_side, 0), limits), max_side);
}

LoadedPicture LoadPictureParamsFromMemory(const std::uint8_t* data, std::size_t size,
                                          const std::string& name, int index,
                                          const DecodeLimits& limits) {
    // Formats that read their parameters only by decoding do so reduced.
    return Load(data, size, name, index, 1, limits, true);
}

}  // namespace qv::imaging
