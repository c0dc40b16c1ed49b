/*
 * Builds picture sources and loads their pixels. OfFile records a page of a file with the stamp it
 * had when read. OfPicture compresses an edited picture into a buffer that every later turn of it
 * shares. Turned copies a source under a new id but keeps its base id and stored data, so the
 * cache can find other turns. Load and LoadReduced first get the stored picture, unturned, and
 * then apply the source's turns. A file whose stamp no longer matches, or an edit that does not
 * inflate to exactly its size, gives the placeholder.
 */
#include "editor/document/picture_source.h"

#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"

namespace qv::document {
namespace {

// Ids start at 1 and are taken atomically, so sources made on different threads never share one
// and 0 is never given.
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

imaging::Picture Placeholder() {
    return imaging::PlaceholderPicture();
}

// zlib at level 1: an edit of a large picture must not take long, and photos
// compress little whatever the level. Streamed, so no buffer of the whole
// picture's size is needed beside the picture.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size) {
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK) throw std::runtime_error("Cannot keep the edited picture");
    std::vector<uint8_t> out;
    constexpr size_t kChunk = size_t{1} << 20;
    size_t done = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // Input is fed in pieces of at most 2^30 bytes because avail_in is a uInt, so a picture
        // over 4 GiB still fits the field.
        const size_t in = std::min<size_t>(size - done, size_t{1} << 30);
        z.next_in = const_cast<Bytef*>(data + done);
        z.avail_in = static_cast<uInt>(in);
        // Only the last piece asks for Z_FINISH; earlier pieces leave deflate free to buffer.
        const int flush = done + in == size ? Z_FINISH : Z_NO_FLUSH;
        // Grow the output by 1 MiB, deflate into it, then shrink to what was written; repeat while
        // the chunk came back full, and when finishing, until the stream has ended.
        do {
            const size_t at = out.size();
            out.resize(at + kChunk);
            z.next_out = out.data() + at;
            z.avail_out = static_cast<uInt>(kChunk);
            result = deflate(&z, flush);
            out.resize(at + kChunk - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        // Advances by the bytes deflate consumed, which is the whole piece once the inner loop
        // stops on a chunk that was not filled.
        done += in - z.avail_in;
    }
    deflateEnd(&z);
    out.shrink_to_fit();
    return out;
}

}  // namespace

// Anything but a regular file, or a failed stat, gives the default stamp {-1, -1}; the time is in
// nanoseconds, for example 5 s and 20 ns give 5000000020.
FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::shared_ptr<const PictureSource> PictureSource::OfFile(std::string path, int index,
                                                           FileStamp stamp, std::string format,
                                                           int orientation) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<PictureSource> s(new PictureSource);
    s->kind_ = Kind::File;
    s->id_ = s->baseId_ = NextId();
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
    s->id_ = s->baseId_ = NextId();
    s->width_ = picture.Width();
    s->height_ = picture.Height();
    // An empty picture keeps no compressed buffer, so HeldBytes is 0 for it.
    if (!picture.Empty())
        s->packed_ = std::make_shared<const std::vector<uint8_t>>(
            Deflate(picture.Data(), picture.SizeBytes()));
    return s;
}

std::shared_ptr<const PictureSource> PictureSource::Turned(int quarterTurns) const {
    // The copy shares packed_ and keeps baseId_; only the id is new.
    std::shared_ptr<PictureSource> s(new PictureSource(*this));
    s->id_ = NextId();
    // The double modulo keeps the count in 0..3 for negative turns: turns 1 and quarterTurns -3
    // give (-2 % 4) = -2, then (-2 + 4) % 4 = 2.
    s->turns_ = (((turns_ + quarterTurns) % 4) + 4) % 4;
    return s;
}

// Edits never change on disk, so they always count as unchanged.
bool PictureSource::FileUnchanged() const {
    return kind_ != Kind::File || StampOf(path_) == stamp_;
}

imaging::Picture PictureSource::Load() const {
    return imaging::Turned(LoadUnturned(), turns_);
}

imaging::Picture PictureSource::LoadUnturned() const {
    if (kind_ == Kind::Edited) {
        imaging::Picture picture;
        if (width_ == 0 || height_ == 0) return picture;
        picture.ResizeForOverwrite(width_, height_);
        // uncompress must fill exactly the picture's bytes; a failure or a short result gives the
        // placeholder.
        uLongf size = static_cast<uLongf>(picture.SizeBytes());
        if (uncompress(picture.Data(), &size, packed_->data(),
                       static_cast<uLong>(packed_->size())) != Z_OK ||
            size != picture.SizeBytes())
            return Placeholder();
        return picture;
    }
    // Checked before every decode, so a file changed since it was added never yields different
    // pixels.
    if (!FileUnchanged()) return Placeholder();
    return imaging::LoadPicture(path_, index_).picture;
}

imaging::Picture PictureSource::LoadReduced(int maxSide) const {
    return imaging::Turned(LoadReducedUnturned(maxSide), turns_);
}

imaging::Picture PictureSource::LoadReducedUnturned(int maxSide) const {
    if (kind_ == Kind::Edited) {
        imaging::Picture full = LoadUnturned();
        const int w = full.Width(), h = full.Height();
        // Edits have no reduced decoder: the full picture is inflated, and it is returned as it is
        // when it already fits.
        if (full.Empty() || (w <= maxSide && h <= maxSide)) return full;
        // The limiting side sets the factor: 4000 x 3000 with maxSide 1000 gives 0.25 and 1000 x
        // 750; each side stays at least 1.
        const double scale = std::min(double(maxSide) / w, double(maxSide) / h);
        return imaging::Resample(full, std::max(1, int(w * scale)), std::max(1, int(h * scale)),
                                 imaging::Filter::kNearest);
    }
    if (!FileUnchanged()) return Placeholder();
    return imaging::LoadReducedPicture(path_, index_, maxSide).picture;
}

}  // namespace qv::document
