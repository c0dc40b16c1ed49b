#pragma once
// Adding picture files to the time line without decoding them in full: each
// file is read once on a worker thread, kept as a copy in the store folder
// (so the entry survives the original being moved, changed or deleted),
// probed for its pages, and given one small thumbnail per page. The caller
// takes the results in file order as they come and appends them.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/timeline.h"
#include "editor/document/worker_pool.h"
#include "platform/imaging/page_loader.h"

namespace qv::document {

struct AddedPage {
    imaging::PageInfo info;
    imaging::EncoderParams params;
    imaging::Picture thumbnail;  // fits the thumbnail area given
};

struct AddedFile {
    std::string path;              // as given
    std::string keptPath;          // the copy read from now on (the path itself without one)
    FileStamp stamp;               // of keptPath
    std::vector<AddedPage> pages;  // none: the file is not a picture (adds nothing)
    // The file could not be opened, or a page of it could not be decoded
    // (the placeholder stands in). A file that is no picture is not unreadable:
    // it simply adds nothing.
    bool unreadable = false;
    // What the file's format says about it (a video beyond the frame cap
    // says which frames it gave), empty when nothing.
    std::string note;
    // The reading was stopped before its end: no pages, no copy kept.
    bool stopped = false;
};

// Told the pages read so far and the file's page count, once they are known
// and after each page; false stops the reading.
using PageProgress = std::function<bool(int read, int pages)>;

// Reads one file: keeps a copy of its bytes in storeFolder (skipped when the
// folder is empty or cannot be written), probes its pages and makes each
// one's thumbnail fitting thumbWidth x thumbHeight (none when 0).
AddedFile ReadAddedFile(const std::string& path, const std::string& storeFolder, int thumbWidth,
                        int thumbHeight, const PageProgress& progress = {});

// Appends the file's pages as entries, one name each (the file's name).
// Returns the number of entries added.
int AppendAddedFile(Timeline& timeline, const AddedFile& file, std::vector<std::string>& names);

// How far a FileAdder has come.
struct AddingProgress {
    // Files read, each file under way counted by its share of pages read.
    double files = 0;
    // The first file still being read when it has many pages (else pages is
    // 0): its pages read and its page count.
    std::string path;
    int pagesRead = 0;
    int pages = 0;
};

// The status line for the progress: the file of many pages under way, page
// by page; empty when there is none.
std::string AddingStatus(const AddingProgress& progress);

// Reads a list of files on a pool's threads; the results come out in order.
class FileAdder {
  public:
    FileAdder(WorkerPool& pool, std::vector<std::string> paths, std::string storeFolder,
              int thumbWidth, int thumbHeight);
    // Drops the files not started; the jobs under way finish on their own.
    ~FileAdder();
    FileAdder(const FileAdder&) = delete;
    FileAdder& operator=(const FileAdder&) = delete;

    // The next file in list order once it has been read.
    std::optional<AddedFile> TakeNext();
    // Every file taken, or the adding cancelled.
    bool Finished() const;
    int Taken() const { return taken_; }
    int Count() const { return count_; }
    AddingProgress Progress() const;
    // Stops: files not yet taken are not added; a file under way stops at
    // its next page.
    void Cancel();
    bool Cancelled() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    int taken_ = 0;
    int count_ = 0;
};

}  // namespace qv::document
