#pragma once
// Where a time-line entry's picture comes from, so that the time line keeps
// sources rather than decoded pictures: a page of a file on disk while the
// entry is untouched, or the edited picture kept losslessly compressed; in
// either case turned by a count of quarter turns. A turn is kept as that
// count, never applied to the stored picture: the picture as shown is made
// from the untouched one whenever it is needed, so turning back gives
// exactly what was there before. Sources are immutable and may be read from
// any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/loader.h"
#include "platform/imaging/picture.h"

namespace qv::document {

// A file's size and modification time as read, to notice a later change.
struct FileStamp {
    int64_t size = -1;
    int64_t mtimeNs = -1;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file at path now (size -1 when it cannot be read).
FileStamp StampOf(const std::string& path);

class PictureSource {
  public:
    enum class Kind { File, Edited };

    // Page `index` of the file at path, as stamped when it was read.
    static std::shared_ptr<const PictureSource> OfFile(std::string path, int index, FileStamp stamp,
                                                       std::string format, int orientation);
    // An edited picture, compressed losslessly (may take a while for a large
    // picture: call it off the event loop).
    static std::shared_ptr<const PictureSource> OfPicture(const imaging::Picture& picture);
    // The same picture turned clockwise by `quarterTurns` more (negative:
    // counter-clockwise). Cheap: the stored picture is shared, not touched.
    std::shared_ptr<const PictureSource> Turned(int quarterTurns) const;

    Kind GetKind() const { return kind_; }
    // A number no other source of this run has.
    uint64_t Id() const { return id_; }
    // A number every turn of the same stored picture shares, and no other
    // source has: with QuarterTurns() the cache's key.
    uint64_t BaseId() const { return baseId_; }
    // Clockwise quarter turns applied to the stored picture, 0 to 3.
    int QuarterTurns() const { return turns_; }
    const std::string& Path() const { return path_; }
    int Index() const { return index_; }
    const FileStamp& Stamp() const { return stamp_; }
    const std::string& Format() const { return format_; }
    int Orientation() const { return orientation_; }
    // The memory the source itself keeps (the compressed edit).
    std::size_t HeldBytes() const { return packed_ ? packed_->size() : 0; }

    // The full picture as shown (turned). A file that vanished or changed
    // since it was read gives the placeholder, like any picture that cannot
    // be decoded.
    imaging::Picture Load() const;
    // The picture reduced to fit max_side x max_side, as cheaply as the
    // source allows: turned, or as stored (before the turns).
    imaging::Picture LoadReduced(int maxSide) const;
    imaging::Picture LoadReducedUnturned(int maxSide) const;
    // Whether the file still is what was read.
    bool FileUnchanged() const;

  private:
    PictureSource() = default;
    imaging::Picture LoadUnturned() const;

    Kind kind_ = Kind::File;
    uint64_t id_ = 0;
    uint64_t baseId_ = 0;
    int turns_ = 0;
    std::string path_;
    int index_ = 0;
    FileStamp stamp_;
    std::string format_;
    int orientation_ = 1;
    int width_ = 0, height_ = 0;
    // Edited: the rows, zlib-compressed; shared by the turns of one edit.
    std::shared_ptr<const std::vector<uint8_t>> packed_;
};

using SourcePtr = std::shared_ptr<const PictureSource>;

}  // namespace qv::document
