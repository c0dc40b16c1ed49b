#include "editor/document/picture_adder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "common/file_handle.h"
#include "common/file_services.h"
#include "common/paths.h"
#include "platform/imaging/format_registry.h"
#include "platform/imaging/operations.h"

namespace qv::document {
namespace {

// No picture file is larger than this (the loader reads no more either).
constexpr off_t kMaxPictureFile = off_t(2) << 30;

// The file's bytes; nothing when it is not a regular file or cannot be read
// (opened without blocking, so a FIFO cannot hold the reader).
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path) {
    try {
        FileHandle file = FileHandle::OpenRead(path);
        struct stat st {};
        if (::fstat(file.Get(), &st) != 0 || st.st_size > kMaxPictureFile) return std::nullopt;
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const size_t n = file.ReadSome(bytes.data() + done, bytes.size() - done, path);
            if (n == 0) break;
            done += n;
        }
        bytes.resize(done);
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A fresh name in the folder for a copy of the file: it keeps the file's
// name, so its extension still chooses the format.
std::string CopyName(const std::string& folder, const std::string& name) {
    static std::atomic<unsigned> counter{0};
    ::mkdir(folder.c_str(), 0700);
    return WithTrailingSlash(folder) + std::to_string(++counter) + "_" + BareFileName(name);
}

// Writes the bytes to a new file in the folder; the path, or empty when it
// cannot be written.
std::string KeepCopy(const std::vector<uint8_t>& bytes, const std::string& folder,
                     const std::string& name) {
    const std::string path = CopyName(folder, name);
    try {
        FileHandle file = FileHandle::Create(path, 0600);
        file.WriteAll(bytes.data(), bytes.size(), path);
        file.Close(path);
        return path;
    } catch (const std::exception&) {
        ::unlink(path.c_str());
        return {};
    }
}

// A file whose reading was stopped: nothing of it stays.
void Stop(AddedFile& file) {
    if (file.keptPath != file.path) ::unlink(file.keptPath.c_str());
    file.keptPath = file.path;
    file.pages.clear();
    file.unreadable = false;
    file.stopped = true;
}

// One entry per page: its size and parameters, and a thumbnail of the
// reduced decode that `reduce(index, maxSide)` gives. Progress is told
// before the first page and after each; false stops.
template <typename Reduce>
void AddPages(AddedFile& file, const std::vector<imaging::PageInfo>& pages, int thumbWidth,
              int thumbHeight, const PageProgress& progress, Reduce reduce) {
    const int maxSide = std::max(thumbWidth, thumbHeight);
    const int count = static_cast<int>(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        if (progress && !progress(static_cast<int>(i), count)) {
            Stop(file);
            return;
        }
        AddedPage page;
        page.info = pages[i];
        if (page.info.placeholder) file.unreadable = true;
        imaging::LoadedPicture reduced = reduce(static_cast<int>(i), std::max(1, maxSide));
        page.params = std::move(reduced.params);
        if (maxSide > 0 && !reduced.picture.Empty()) {
            const Size size =
                ThumbnailSize(page.info.width, page.info.height, thumbWidth, thumbHeight);
            page.thumbnail = imaging::Resample(reduced.picture, size.width, size.height,
                                               imaging::Filter::kNearest);
        }
        file.pages.push_back(std::move(page));
    }
    if (progress) progress(count, count);
}

// A file of a format registered from above (a video) is read by its path,
// never whole into memory; its copy keeps the extension that chooses it.
AddedFile ReadRegisteredFile(AddedFile file, const std::string& storeFolder, int thumbWidth,
                             int thumbHeight, const PageProgress& progress) {
    struct stat st {};
    if (::stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        file.unreadable = true;
        return file;
    }
    const std::vector<imaging::PageInfo> pages = imaging::ProbePictures(file.path);
    if (pages.empty()) {
        file.unreadable = true;
        return file;
    }
    if (!storeFolder.empty()) {
        const std::string kept = CopyName(storeFolder, file.path);
        try {
            CopyFileReplacing(file.path, kept);
            file.keptPath = kept;
        } catch (const std::exception&) {
            ::unlink(kept.c_str());
        }
    }
    file.stamp = StampOf(file.keptPath);
    AddPages(file, pages, thumbWidth, thumbHeight, progress, [&](int index, int maxSide) {
        return imaging::LoadReducedPicture(file.keptPath, index, maxSide);
    });
    return file;
}

}  // namespace

AddedFile ReadAddedFile(const std::string& path, const std::string& storeFolder, int thumbWidth,
                        int thumbHeight, const PageProgress& progress) {
    AddedFile file;
    file.path = path;
    file.keptPath = path;
    if (imaging::RegisteredFormatOf(path)) {
        AddedFile read =
            ReadRegisteredFile(std::move(file), storeFolder, thumbWidth, thumbHeight, progress);
        if (!read.pages.empty()) read.note = imaging::PictureFileNote(path);
        return read;
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path);
    if (!bytes) {
        file.unreadable = true;
        return file;
    }
    const std::vector<imaging::PageInfo> pages =
        imaging::ProbePicturesFromMemory(bytes->data(), bytes->size(), path);
    if (pages.empty()) return file;  // not a picture: nothing to add, nothing to report
    if (!storeFolder.empty()) {
        std::string kept = KeepCopy(*bytes, storeFolder, path);
        if (!kept.empty()) file.keptPath = std::move(kept);
    }
    file.stamp = StampOf(file.keptPath);
    // The pages in order: a many-page file is read once, not once per page.
    imaging::PageReader reader(bytes->data(), bytes->size(), path);
    AddPages(file, pages, thumbWidth, thumbHeight, progress, [&](int index, int maxSide) {
        // Without a thumbnail only the parameters are needed (a JPEG's headers).
        if (thumbWidth <= 0 && thumbHeight <= 0) return reader.LoadParams(index);
        return reader.LoadReduced(index, maxSide);
    });
    return file;
}

int AppendAddedFile(Timeline& timeline, const AddedFile& file, std::vector<std::string>& names) {
    for (size_t i = 0; i < file.pages.size(); ++i) {
        const AddedPage& page = file.pages[i];
        timeline.AppendSource(PictureSource::OfFile(file.keptPath, static_cast<int>(i), file.stamp,
                                                    page.info.format, page.info.orientation),
                              page.params, page.info.width, page.info.height,
                              page.info.placeholder);
        names.push_back(BareFileName(file.path));
    }
    return static_cast<int>(file.pages.size());
}

std::string AddingStatus(const AddingProgress& progress) {
    if (progress.pages <= 1) return {};
    return "Loading Images... " + BareFileName(progress.path) + ": page " +
           std::to_string(progress.pagesRead) + " of " + std::to_string(progress.pages);
}

struct FileAdder::State {
    explicit State(std::vector<std::string> files)
        : paths(std::move(files)), results(paths.size()), read(paths.size()), pages(paths.size()) {}

    std::mutex mutex;
    const std::vector<std::string> paths;
    std::vector<std::optional<AddedFile>> results;
    // Per file: pages read and page count, as its reading goes on.
    std::vector<std::atomic<int>> read, pages;
    std::atomic<bool> cancelled{false};
};

FileAdder::FileAdder(WorkerPool& pool, std::vector<std::string> paths, std::string storeFolder,
                     int thumbWidth, int thumbHeight)
    : state_(std::make_shared<State>(std::move(paths))),
      count_(static_cast<int>(state_->paths.size())) {
    for (size_t i = 0; i < state_->paths.size(); ++i)
        pool.Post([state = state_, i, storeFolder, thumbWidth, thumbHeight] {
            if (state->cancelled) return;
            AddedFile file = ReadAddedFile(state->paths[i], storeFolder, thumbWidth, thumbHeight,
                                           [&state, i](int read, int pages) {
                                               state->pages[i] = pages;
                                               state->read[i] = read;
                                               return !state->cancelled;
                                           });
            std::lock_guard lock(state->mutex);
            state->results[i] = std::move(file);
        });
}

AddingProgress FileAdder::Progress() const {
    AddingProgress progress;
    progress.files = taken_;
    std::lock_guard lock(state_->mutex);
    for (size_t i = static_cast<size_t>(taken_); i < state_->results.size(); ++i) {
        const int pages = state_->pages[i], read = std::min(state_->read[i].load(), pages);
        if (state_->results[i] && !state_->results[i]->stopped) {
            progress.files += 1;
        } else if (pages > 0) {
            progress.files += double(read) / pages;
            if (progress.pages == 0 && pages > 1) {
                progress.path = state_->paths[i];
                progress.pagesRead = read;
                progress.pages = pages;
            }
        }
    }
    return progress;
}

FileAdder::~FileAdder() {
    state_->cancelled = true;
}

std::optional<AddedFile> FileAdder::TakeNext() {
    if (Finished()) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    std::optional<AddedFile>& next = state_->results[static_cast<size_t>(taken_)];
    if (!next) return std::nullopt;
    std::optional<AddedFile> file = std::move(next);
    next.reset();
    ++taken_;
    return file;
}

bool FileAdder::Finished() const {
    return taken_ >= count_ || state_->cancelled;
}

void FileAdder::Cancel() {
    state_->cancelled = true;
}

bool FileAdder::Cancelled() const {
    return state_->cancelled;
}

}  // namespace qv::document
