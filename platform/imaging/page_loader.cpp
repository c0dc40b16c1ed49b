// One page at a time. This first version decodes the whole file and keeps
// the page asked for; the formats that can seek to one page or decode at a
// reduced scale do so in their own readers.

#include "platform/imaging/page_loader.h"

#include <algorithm>

#include "platform/imaging/decoders.h"
#include "platform/imaging/format_registry.h"
#include "platform/imaging/operations.h"

namespace qv::imaging {

namespace {

std::vector<PageInfo> InfoOf(const std::vector<LoadedPicture>& pages) {
    std::vector<PageInfo> info;
    info.reserve(pages.size());
    for (const LoadedPicture& p : pages)
        info.push_back({p.picture.Width(), p.picture.Height(), p.format, p.placeholder, 1});
    return info;
}

LoadedPicture Placeholder(std::string format) {
    LoadedPicture p;
    p.picture = PlaceholderPicture();
    p.format = std::move(format);
    p.placeholder = true;
    return p;
}

LoadedPicture PickPage(std::vector<LoadedPicture> pages, int index) {
    if (index < 0 || std::size_t(index) >= pages.size())
        return Placeholder(pages.empty() ? std::string() : pages.front().format);
    return std::move(pages[std::size_t(index)]);
}

LoadedPicture Reduce(LoadedPicture page, int max_side) {
    const int w = page.picture.Width(), h = page.picture.Height();
    if (max_side < 1 || (w <= max_side && h <= max_side)) return page;
    const double scale = std::min(double(max_side) / w, double(max_side) / h);
    const int rw = std::max(1, int(w * scale)), rh = std::max(1, int(h * scale));
    page.picture = Resample(page.picture, rw, rh, Filter::kLanczos3);
    return page;
}

}  // namespace

std::vector<PageInfo> ProbePictures(const std::string& path, const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path); f && f->probe)
        return f->probe(path, limits);
    return InfoOf(LoadPictures(path, limits));
}

std::vector<PageInfo> ProbePicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                              const std::string& name,
                                              const DecodeLimits& limits) {
    return InfoOf(LoadPicturesFromMemory(data, size, name, limits));
}

LoadedPicture LoadPicture(const std::string& path, int index, const DecodeLimits& limits) {
    if (const RegisteredFormat* f = RegisteredFormatOf(path); f && f->page)
        return f->page(path, index, limits);
    return PickPage(LoadPictures(path, limits), index);
}

LoadedPicture LoadPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                    const std::string& name, int index,
                                    const DecodeLimits& limits) {
    return PickPage(LoadPicturesFromMemory(data, size, name, limits), index);
}

LoadedPicture LoadReducedPicture(const std::string& path, int index, int max_side,
                                 const DecodeLimits& limits) {
    return Reduce(LoadPicture(path, index, limits), max_side);
}

LoadedPicture LoadReducedPictureFromMemory(const std::uint8_t* data, std::size_t size,
                                           const std::string& name, int index, int max_side,
                                           const DecodeLimits& limits) {
    return Reduce(LoadPictureFromMemory(data, size, name, index, limits), max_side);
}

}  // namespace qv::imaging
