#include "editor/core/work_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/work_folders.h"

namespace qv::editor {
namespace {

// Opens the lock file and takes its lock; -1 when another holder has it.
int TryLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open the lock file \"" + path +
                                 "\": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return -1;
    throw std::runtime_error("Cannot lock \"" + path + "\": " + std::strerror(error));
}

}  // namespace

WorkFolderLock::WorkFolderLock() {
    const std::string shared = EditorWorkFolder();  // ".../TempSlideshow/"
    const std::string name = shared.substr(0, shared.size() - 1);
    fd_ = TryLock(name + ".lock");
    if (fd_ >= 0) {
        folder_ = shared;
        return;
    }
    const std::string own = name + "-" + std::to_string(::getpid());
    fd_ = TryLock(own + ".lock");
    if (fd_ < 0) throw std::runtime_error("The work folder \"" + own + "\" is in use");
    folder_ = own + "/";
}

WorkFolderLock::~WorkFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qv::editor
