#include "editor/document/timeline_files.h"

#include "common/paths.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/loader.h"

namespace qv::document {

int AppendPictureFile(Timeline& timeline, const std::string& path,
                      std::vector<std::string>& names) {
    std::vector<imaging::LoadedPicture> pictures = imaging::LoadPictures(path);
    for (imaging::LoadedPicture& loaded : pictures) {
        timeline.Append(std::move(loaded));
        names.push_back(BareFileName(path));
    }
    return static_cast<int>(pictures.size());
}

PictureWriter TimelinePictureWriter(const Timeline& timeline) {
    return [&timeline](int n, const std::string& file) {
        const Entry& entry = timeline.At(n - 1);
        imaging::WriteJpeg(*entry.picture, entry.params, file);
    };
}

}  // namespace qv::document
