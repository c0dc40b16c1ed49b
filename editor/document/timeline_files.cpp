/*
 * Connects the time line to files. AppendPictureFile reads a file and appends its entries.
 * TimelinePictureWriter gives a package a callback that stores entry n - 1 as picture n. The
 * callback tries four steps in order: a plain copy of the file, the cache's kept or turned
 * picture, a one-off decode of the unchanged file, and finally the source's own Load. CopiedAsIs
 * decides when the first step may be tried.
 */
#include "editor/document/timeline_files.h"

#include "common/file_services.h"
#include "common/paths.h"
#include "editor/document/jpeg_copy.h"
#include "editor/document/picture_adder.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/operations.h"
#include "platform/imaging/page_loader.h"

namespace qv::document {

// Reading and appending are separate steps: ReadAddedFile reads the file, then AppendAddedFile
// adds the entries and names and returns the count passed back here.
int AppendPictureFile(Timeline& timeline, const std::string& path,
                      std::vector<std::string>& names) {
    return AppendAddedFile(timeline, ReadAddedFile(path, "", 0, 0), names);
}

// Every condition must hold: a readable file source in JPEG, its first page (index 0), orientation
// 1 with no quarter turns, an unchanged file, and the writer's check on the path. Any edit, turn
// or later page makes it false.
bool CopiedAsIs(const Entry& entry) {
    const PictureSource& s = *entry.source;
    return s.GetKind() == PictureSource::Kind::File && !entry.unreadable && s.Format() == "jpeg" &&
           s.Index() == 0 && s.Orientation() == 1 && s.QuarterTurns() == 0 && s.FileUnchanged() &&
           WriterWouldKeepJpeg(s.Path());
}

PictureWriter TimelinePictureWriter(const Timeline& timeline, std::function<void(int n)> written) {
    return [&timeline, written](int n, const std::string& file) {
        const Entry& entry = timeline.At(n - 1);
        const PictureSource& source = *entry.source;
        // A failed copy falls through to the encoding branches below, so the picture is still
        // written.
        if (CopiedAsIs(entry) && ShellCopyFile(source.Path(), file)) {
            // Copied as it is.
        } else if (auto kept = timeline.Cache().PeekOrTurn(source)) {
            imaging::WriteJpeg(*kept, entry.params, file);
        } else if (source.GetKind() == PictureSource::Kind::File && source.FileUnchanged()) {
            // Decoded for this picture alone (and turned once) and freed
            // again: saving does not fill the cache. A turned picture keeps
            // the entry's parameters, as every edited one does.
            imaging::LoadedPicture loaded = imaging::LoadPicture(source.Path(), source.Index());
            // The file's own parameters are kept only for an unturned, readable picture; a
            // placeholder or a turned picture takes the entry's parameters.
            const bool turned = source.QuarterTurns() != 0;
            imaging::WriteJpeg(imaging::Turned(std::move(loaded.picture), source.QuarterTurns()),
                               loaded.placeholder || turned ? entry.params : loaded.params, file);
        } else {
            // Edited sources, and files changed since they were read, come through the source's
            // own Load.
            imaging::WriteJpeg(source.Load(), entry.params, file);
        }
        // Whichever branch wrote the picture, the listener hears of n only afterwards.
        if (written) written(n);
    };
}

}  // namespace qv::document
