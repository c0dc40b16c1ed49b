/*
 * Unpacks the package on a thread of its own while other threads wait on its progress. The
 * callbacks in Unpack change count_, names_ and out_ under mutex_ and notify changed_. Each wait
 * method blocks on changed_ until its own condition or ended_ holds. Because Unpack always sets
 * ended_, no waiter hangs once the unpacking stops.
 */
#include "player/picture_unpacking.h"

#include <atomic>
#include <exception>

#include "common/container.h"
#include "common/package.h"
#include "common/paths.h"

namespace qv::player {

namespace {

// Shared by all instances, so one StopAll makes every keepGoing check fail.
std::atomic<bool> gStopAll{false};

}  // namespace

void PictureUnpacking::StopAll() {
    gStopAll = true;
}

PictureUnpacking::PictureUnpacking(std::string workFolder)
    : workFolder_(std::move(workFolder)), thread_([this] { Unpack(); }) {}

PictureUnpacking::~PictureUnpacking() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock that keepGoing reads it with; join then waits until Unpack has
        // removed the container and returned.
        stop_ = true;
    }
    thread_.join();
}

void PictureUnpacking::Unpack() {
    const std::string container = workFolder_ + kImageContainer;
    std::string error;
    UnpackWatch watch;
    watch.onCount = [this](int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        count_ = count;
        changed_.notify_all();
    };
    watch.onEntry = [this](const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.push_back(name);
        out_.insert(name);
        changed_.notify_all();
    };
    watch.keepGoing = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return !stop_ && !gStopAll;
    };
    try {
        UnpackFilesEach(container, workFolder_ + "Images/", watch);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The container goes whether the unpacking finished, failed or was stopped.
    RemoveFile(container);
    std::lock_guard<std::mutex> lock(mutex_);
    // An unread header leaves count_ at -1; setting 0 releases anyone blocked in EntryCount.
    if (count_ < 0) count_ = 0;
    error_ = error;
    ended_ = true;
    changed_.notify_all();
}

std::vector<std::string> PictureUnpacking::WaitForEntries(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_ || static_cast<int>(names_.size()) >= count; });
    return names_;
}

int PictureUnpacking::EntryCount() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= 0; });
    return count_;
}

bool PictureUnpacking::WaitFor(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_ || out_.count(name) > 0; });
    return out_.count(name) > 0;
}

bool PictureUnpacking::IsOut(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_.count(name) > 0;
}

std::string PictureUnpacking::WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    return error_;
}

}  // namespace qv::player
