#pragma once
// The pictures of a package, unpacked while the show already runs: a thread
// of its own takes CompImage.qvt apart into Images/ entry by entry (and
// deletes it at the end), and the window thread waits only for the picture
// it is about to show. The first picture of a large show thus comes after
// one pass over the package instead of two.

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv::player {

class PictureUnpacking {
  public:
    // Starts unpacking `workFolder` + CompImage.qvt into `workFolder` + "Images/".
    explicit PictureUnpacking(std::string workFolder);
    // Stops the unpacking (the entry being written is removed) and waits for it.
    ~PictureUnpacking();
    PictureUnpacking(const PictureUnpacking&) = delete;
    PictureUnpacking& operator=(const PictureUnpacking&) = delete;

    // Waits until `count` entries are out or the unpacking has ended; the
    // names of the entries out by then, in container order.
    std::vector<std::string> WaitForEntries(int count);
    // The container's entry count (waits for it; 0 when unreadable).
    int EntryCount();
    // Waits until the entry `name` is out or the unpacking has ended;
    // whether it is out.
    bool WaitFor(const std::string& name);
    bool IsOut(const std::string& name);
    // Waits for the end; the error that ended it early ("" when none).
    std::string WaitForEnd();

    // Stops every unpacking within a buffer's worth of bytes, from any
    // thread: the program is about to end without the window thread (a stop
    // signal while a message box waits), and its work folder must go whole.
    static void StopAll();

  private:
    void Unpack();

    std::string workFolder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = -1;  // -1 until the header has been read
    std::vector<std::string> names_;
    std::set<std::string> out_;
    bool ended_ = false, stop_ = false;
    std::string error_;
    std::thread thread_;  // last: starts once everything above is made
};

}  // namespace qv::player
