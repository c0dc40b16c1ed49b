#include "editor/document/picture_source.h"

#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"

namespace qv::document {
namespace {

uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

imaging::Picture Placeholder() {
    return imaging::PlaceholderPicture();
}

}  // namespace

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::shared_ptr<const PictureSource> PictureSource::OfFile(std::string path, int index,
                                                           FileStamp stamp, std::string format,
                                                           int orientation) {
    std::shared_ptr<PictureSource> s(new PictureSource);
    s->kind_ = Kind::File;
    s->id_ = NextId();
    s->path_ = std::move(path);
    s->index_ = index;
    s->stamp_ = stamp;
    s->format_ = std::move(format);
    s->orientation_ = orientation;
    return s;
}

std::shared_ptr<const PictureSource> PictureSource::OfPicture(const imaging::Picture& picture) {
    std::shared_ptr<PictureSource> s(new PictureSource);
    s->kind_ = Kind::Edited;
    s->id_ = NextId();
    s->width_ = picture.Width();
    s->height_ = picture.Height();
    if (!picture.Empty()) {
        // Level 1: an edit of a large picture must not take long; photos
        // compress little whatever the level.
        uLongf size = compressBound(static_cast<uLong>(picture.SizeBytes()));
        s->packed_.resize(size);
        if (compress2(s->packed_.data(), &size, picture.Data(),
                      static_cast<uLong>(picture.SizeBytes()), 1) != Z_OK)
            throw std::runtime_error("Cannot keep the edited picture: out of memory");
        s->packed_.resize(size);
        s->packed_.shrink_to_fit();
    }
    return s;
}

bool PictureSource::FileUnchanged() const {
    return kind_ != Kind::File || StampOf(path_) == stamp_;
}

imaging::Picture PictureSource::Load() const {
    if (kind_ == Kind::Edited) {
        imaging::Picture picture;
        if (width_ == 0 || height_ == 0) return picture;
        picture.ResizeForOverwrite(width_, height_);
        uLongf size = static_cast<uLongf>(picture.SizeBytes());
        if (uncompress(picture.Data(), &size, packed_.data(), static_cast<uLong>(packed_.size())) !=
                Z_OK ||
            size != picture.SizeBytes())
            return Placeholder();
        return picture;
    }
    if (!FileUnchanged()) return Placeholder();
    return imaging::LoadPicture(path_, index_).picture;
}

imaging::Picture PictureSource::LoadReduced(int maxSide) const {
    if (kind_ == Kind::Edited) {
        imaging::Picture full = Load();
        const int w = full.Width(), h = full.Height();
        if (full.Empty() || (w <= maxSide && h <= maxSide)) return full;
        const double scale = std::min(double(maxSide) / w, double(maxSide) / h);
        return imaging::Resample(full, std::max(1, int(w * scale)), std::max(1, int(h * scale)),
                                 imaging::Filter::kNearest);
    }
    if (!FileUnchanged()) return Placeholder();
    return imaging::LoadReducedPicture(path_, index_, maxSide).picture;
}

}  // namespace qv::document
