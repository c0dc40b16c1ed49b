#include "common/abandoned_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <vector>

namespace qv {
namespace {

// Younger than this, a file may be one whose writer has not locked it yet.
constexpr time_t kMinimumAge = 10;

}  // namespace

void LockWhileWriting(const FileHandle& file, const std::string& path) {
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        ThrowSystemError("Cannot lock file", path, errno);
}

void RemoveAbandonedFiles(const std::string& folder,
                          const std::function<bool(const std::string& name)>& ours) {
    const std::string base = folder.empty() ? "./" : folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(base.c_str()), ::closedir);
        if (!dir) return;
        while (const dirent* e = ::readdir(dir.get()))
            if (ours(e->d_name)) names.emplace_back(e->d_name);
    }
    const time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        const std::string path = base + name;
        FileHandle file(
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < kMinimumAge)
            continue;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer still runs
        // Still the file that was checked (not replaced since by a new one).
        struct stat now_st {};
        if (::lstat(path.c_str(), &now_st) == 0 && now_st.st_ino == st.st_ino &&
            now_st.st_dev == st.st_dev)
            ::unlink(path.c_str());
    }
}

}  // namespace qv
