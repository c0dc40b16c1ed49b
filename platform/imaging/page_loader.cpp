// One page at a time: the loader's format table decides, and each reader
// records every page it meets but decodes only the pixels asked for (none
// for a probe). The readers that can decode at a reduced scale (JPEG by DCT
// scaling or its Exif thumbnail, JPEG 2000 by resolution level) do so for a
// reduced picture; a final resample fits it. A page taken after the one
// taken last of the same bytes goes on from the decoder's kept state.

#include "platform/imaging/page_loader.h"

#include <sys/stat.h>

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
                   int reduce_to, const DecodeLimits& limits,
                   std::unique_ptr<detail::ResumeState>* resume = nullptr,
                   bool params_only = false) {
    PageRequest request;
    request.params_only = params_only;
    request.page = std::max(index, 0);
    request.sizes_only = index < 0;  // no such page: only the format is needed
    request.reduce_to = reduce_to;
    bool recognised = false;
    Pictures pages = detail::DecodePages(data, size, name, limits, request, &recognised, resume);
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

// What tells a file changed: another file under the name, another size,
// another time of change.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};

    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool SameLimits(const DecodeLimits& a, const DecodeLimits& b) {
    return a.max_side == b.max_side && a.max_pixels == b.max_pixels &&
           a.max_total_pixels == b.max_total_pixels;
}

// The file a thread last took a page of, kept with its decoder's state while
// later pages may follow.
struct KeptFile {
    std::string path;
    FileIdentity identity;
    DecodeLimits limits;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<detail::ResumeState> state;

    void Release() {
        state.reset();  // before the bytes it reads
        std::vector<std::uint8_t>().swap(bytes);
        path.clear();
    }
};

thread_local KeptFile t_kept;

// Page `index` of the file at path through the thread's kept file.
LoadedPicture LoadKept(const std::string& path, int index, int reduce_to,
                       const DecodeLimits& limits) {
    KeptFile& kept = t_kept;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        kept.Release();
        return Placeholder({});
    }
    const FileIdentity identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    if (!kept.state || kept.path != path || !(kept.identity == identity) ||
        !SameLimits(kept.limits, limits)) {
        kept.Release();
        // The identity is taken before the bytes are read: a change while
        // they are read shows at the next page.
        if (!detail::ReadWholeFile(path, kept.bytes)) {
            kept.Release();
            return Placeholder({});
        }
        kept.path = path, kept.identity = identity, kept.limits = limits;
    }
    LoadedPicture page =
        Load(kept.bytes.data(), kept.bytes.size(), path, index, reduce_to, limits, &kept.state);
    if (!kept.state) kept.Release();  // no page to go on to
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
    if (t_kept.path != path) t_kept.Release();  // another file: the kept one goes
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
    return LoadKept(path, index, 0, limits);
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
    return Reduce(LoadKept(path, index, std::max(max_side, 0), limits), max_side);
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
    return Load(data, size, name, index, 1, limits, nullptr, true);
}

PageReader::PageReader(const std::uint8_t* data, std::size_t size, std::string name,
                       const DecodeLimits& limits)
    : data_(data), size_(size), name_(std::move(name)), limits_(limits) {}

PageReader::~PageReader() = default;

LoadedPicture PageReader::Load(int index) {
    return ::qv::imaging::Load(data_, size_, name_, index, 0, limits_, &state_);
}

LoadedPicture PageReader::LoadReduced(int index, int max_side) {
    return Reduce(
        ::qv::imaging::Load(data_, size_, name_, index, std::max(max_side, 0), limits_, &state_),
        max_side);
}

LoadedPicture PageReader::LoadParams(int index) {
    return ::qv::imaging::Load(data_, size_, name_, index, 1, limits_, &state_, true);
}

}  // namespace qv::imaging
