#include "common/safe_write.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

// "<target>.part-<pid>-" : the partial files of one process.
std::string PartialPrefix(const std::string& target, pid_t pid) {
    return target + ".part-" + std::to_string(pid) + "-";
}

// Removes the partial files that a process killed while saving left beside
// the target. A file whose process still runs is never touched.
void RemoveDeadPartials(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string stem =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + ".part-";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    std::vector<std::string> dead;
    while (dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (!name.starts_with(stem)) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + stem.size(), &end, 10);
        if (pid <= 0 || *end != '-') continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            dead.push_back(folder + "/" + name);
    }
    for (const std::string& path : dead) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void WriteFileSafely(const std::string& target,
                     const std::function<void(const std::string&)>& write) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        throw std::runtime_error("Cannot write \"" + target + "\": it is not a regular file");
    RemoveDeadPartials(target);
    std::string pattern = PartialPrefix(target, ::getpid()) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create \"" + target + "\": " + std::strerror(errno));
    ::fchmod(fd, 0666 & ~CurrentUmask());
    ::close(fd);
    const std::string partial(name.data());
    try {
        write(partial);
        if (::rename(partial.c_str(), target.c_str()) != 0)
            throw std::runtime_error("Cannot write \"" + target + "\": " + std::strerror(errno));
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
}

}  // namespace qv
