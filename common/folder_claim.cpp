/*
 * Gives one process at a time a work folder by taking an flock on "<folder>.lock" beside it, and
 * clears leftovers whose lock nobody holds. Take tries the shared name first, then a name carrying
 * the process id; Create makes the folder and holds it open through HeldFolder, and DeleteFolder
 * deletes through that descriptor when there is one. Release unlinks the lock file while still
 * locked, and TryLock tries again when the file it locked was unlinked in between, so a lock
 * counts only on the file the path names. RemoveStaleFolders uses TryLock to tell a dead holder's
 * folder from one in use.
 */
#include "common/folder_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/paths.h"
#include "common/work_folders.h"

namespace qv {
namespace {

constexpr const char* kLockSuffix = ".lock";

// Opens the lock file and takes its lock; an empty handle when another
// holder has it. The lock must be on the file the path names now: one that
// was removed between open and lock (by a clean-up) is tried again.
FileHandle TryLock(const std::string& path) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // O_NOFOLLOW refuses a link at the lock path; mode 0600 applies only when the file is
        // created.
        FileHandle fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.IsOpen()) ThrowSystemError("Cannot open the lock file", path, errno);
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            // With LOCK_NB, EWOULDBLOCK means another holder has the lock, which is reported as an
            // empty handle rather than an error.
            if (errno == EWOULDBLOCK) return {};
            ThrowSystemError("Cannot lock", path, errno);
        }
        struct stat held {
        }, named{};
        if (::fstat(fd.Get(), &held) != 0) ThrowSystemError("Cannot lock", path, errno);
        if (!S_ISREG(held.st_mode) || held.st_uid != ::geteuid())
            throw std::runtime_error("Refusing to use the lock file \"" + path +
                                     "\": it is not a private file of this user");
        // If the path is gone or names another file, the loop tries again; fd closes at the end of
        // the iteration, releasing the stale lock.
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return fd;
    }
    throw std::runtime_error("Cannot lock \"" + path + "\": it keeps being replaced");
}

std::string Stem(const std::string& folder) {
    // `folder` must end in "/".
    return folder.substr(0, folder.size() - 1);  // without the trailing "/"
}

}  // namespace

FolderClaim FolderClaim::Take(const std::string& parent, const std::string& name, bool shareFirst) {
    const std::string base = WithTrailingSlash(parent) + name;
    FolderClaim claim;
    if (shareFirst) {
        claim.lock_ = TryLock(base + kLockSuffix);
        if (claim.lock_.IsOpen()) claim.folder_ = base + "/";
    }
    if (!claim.lock_.IsOpen()) {
        // For name "work" and pid 4242 this is "<parent>work-4242".
        const std::string own = base + "-" + std::to_string(::getpid());
        claim.lock_ = TryLock(own + kLockSuffix);
        if (!claim.lock_.IsOpen())
            throw std::runtime_error("The work folder \"" + own + "\" is in use");
        claim.folder_ = own + "/";
    }
    // Derived from folder_, so it names whichever lock was taken.
    claim.lockPath_ = Stem(claim.folder_) + kLockSuffix;
    return claim;
}

FolderClaim& FolderClaim::operator=(FolderClaim&& other) noexcept {
    if (this != &other) {
        // The current claim is released first, so its lock file is unlinked before this object
        // takes over the other's.
        Release();
        folder_ = std::move(other.folder_);
        lockPath_ = std::move(other.lockPath_);
        lock_ = std::move(other.lock_);
        held_ = std::move(other.held_);
    }
    return *this;
}

FolderClaim::~FolderClaim() {
    Release();
}

void FolderClaim::Release() {
    // Unlinked while still locked: whoever opened the old file retries.
    if (lock_.IsOpen()) ::unlink(lockPath_.c_str());
    lock_ = FileHandle();
    held_ = HeldFolder();
}

HeldFolder& FolderClaim::Create() {
    if (!held_.IsOpen()) {
        // Runs only while nothing is held, so repeated calls create and check the folder once.
        EnsurePrivateFolder(folder_);
        held_ = HeldFolder(folder_);
    }
    return held_;
}

void FolderClaim::ShareWithChildren() {
    // Only the lock loses FD_CLOEXEC; the held folder stays close-on-exec.
    const int flags = ::fcntl(lock_.Get(), F_GETFD);
    if (flags >= 0) ::fcntl(lock_.Get(), F_SETFD, flags & ~FD_CLOEXEC);
}

void FolderClaim::DeleteFolder(const DeleteFolderHooks& hooks) {
    if (held_.IsOpen())
        held_.Delete(hooks);
    else
        DeleteFolderTree(folder_, hooks);
}

void RemoveStaleFolders(const std::string& parent, const std::string& name, bool withShared) {
    const std::string base = WithTrailingSlash(parent);
    const std::string prefix = name + "-";
    const std::string shared = name + kLockSuffix;
    std::vector<std::string> locks;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(base.c_str()), ::closedir);
        if (!dir) return;
        while (dirent* e = ::readdir(dir.get())) {
            const std::string entry = e->d_name;
            // The shared folder's lock and the numbered ones: a lock file is
            // left only by a holder that never released it.
            if ((withShared && entry == shared) ||
                (entry.size() > prefix.size() + 5 && entry.starts_with(prefix) &&
                 entry.ends_with(kLockSuffix)))
                locks.push_back(entry);
        }
    }
    for (const std::string& lockName : locks) {
        try {
            FileHandle lock = TryLock(base + lockName);
            if (!lock.IsOpen()) continue;  // in use
            // Drops the 5 bytes of ".lock" to get the folder's path.
            const std::string folder = base + lockName.substr(0, lockName.size() - 5);
            struct stat st {};
            // Only a real folder of this user is deleted and a link only unlinked; anything else
            // is left and only the lock file goes.
            if (::lstat(folder.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
                    HeldFolder(folder).Delete();
                else if (S_ISLNK(st.st_mode))
                    ::unlink(folder.c_str());
            }
            ::unlink((base + lockName).c_str());
        } catch (const std::exception&) {
            // Someone else's or unreadable: not ours to clean.
        }
    }
}

}  // namespace qv
